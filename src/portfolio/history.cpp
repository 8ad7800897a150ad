// SPDX-License-Identifier: MIT
#include "portfolio/history.h"

#include <algorithm>
#include <unordered_set>

#include "core/real48.h"
#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/signals.h"

namespace {

constexpr size_t FieldCount = 6;

// The line's fields, as views into it; false when it has not six.
bool Fields(std::string_view line, std::string_view (&fields)[FieldCount]) {
    size_t count = 0, start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (count == FieldCount) return false;
        fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) return count == FieldCount;
        start = tab + 1;
    }
}

// As ExactDecimal and FormatFixed write them: an optional minus, digits, and
// optionally a point and digits; within the range of the stored numbers.
bool IsNumber(std::string_view text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t point = text.find('.', start);
    std::string_view whole = text.substr(start, point - start);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool plain = !whole.empty() && allDigits(whole) && allDigits(fraction) &&
                 (point == std::string_view::npos || !fraction.empty());
    Real48 number;
    return plain && DecimalToReal48(std::string(text), number);
}

// Why the line is no record; empty when it is one.
const char* Fault(std::string_view line, std::string_view (&fields)[FieldCount]) {
    if (!Fields(line, fields)) return "not six fields";
    DosDate date;
    if (!ReadIsoDate(fields[0], date)) return "no date YYYY-MM-DD";
    bool removal = fields[3] == RemovedMark && fields[4] == RemovedMark && fields[5] == RemovedMark;
    if (!removal && !(IsNumber(fields[3]) && IsNumber(fields[4]) && IsNumber(fields[5]))) return "a number unreadable";
    return "";
}

void Skip(HistoryReader& reader, const std::string& why) {
    if (reader.OnSkipped) reader.OnSkipped("line " + std::to_string(reader.LineNumber) + ": " + why);
}

}   // namespace

// Looking at Shares alone is enough for parsed records, because Fault lets the mark through only
// in all three fields together.
bool IsRemoval(const HistoryRecord& record) { return record.Shares == RemovedMark; }

Real48 HistoryNumber(const std::string& text) {
    Real48 number = Real48Zero();
    DecimalToReal48(text, number);
    return number;
}

bool SameItem(const HistoryRecord& a, const HistoryRecord& b) { return a.First == b.First && a.Second == b.Second; }

// A tab is in no field: the fields are what lies between them.
std::string ItemKey(const HistoryRecord& record) { return record.First + "\t" + record.Second; }

std::string RecordLine(const HistoryRecord& r) {
    return r.Date + "\t" + r.First + "\t" + r.Second + "\t" + r.Shares + "\t" + r.Price + "\t" + r.Value + "\n";
}

void TakeHistoryLine(HistoryReader& reader, std::string_view line) {
    ++reader.LineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    std::string_view fields[FieldCount];
    std::string fault = Fault(line, fields);
    if (!fault.empty()) return Skip(reader, fault);
    HistoryRecord record{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                         std::string(fields[3]), std::string(fields[4]), std::string(fields[5])};
    // A clock set back wrote a day before the last: the save came after it.
    if (record.Date < reader.LastDate) record.Date = reader.LastDate;
    reader.LastDate = record.Date;
    reader.OnRecord(record);
}

void EndHistory(HistoryReader& reader, const LineSplitter& lines) {
    if (lines.Carry.empty()) return;
    ++reader.LineNumber;
    Skip(reader, "cut short (a save was interrupted)");
}

History ParseHistory(std::string_view text) {
    History history;
    HistoryReader reader;
    reader.OnRecord = [&](const HistoryRecord& record) { history.Records.push_back(record); };
    reader.OnSkipped = [&](const std::string& why) { history.Skipped.push_back(why); };
    LineSplitter lines;
    FeedLines(lines, text, [&](std::string_view line) { return TakeHistoryLine(reader, line), true; });
    EndHistory(reader, lines);
    return history;
}

void ApplyRecord(LatestRecords& latest, const HistoryRecord& record) {
    std::string key = ItemKey(record);
    auto where = latest.Where.find(key);
    bool onList = where != latest.Where.end() && !IsRemoval(latest.InOrder[where->second].Record);
    if (IsRemoval(record)) {
        if (!onList) return;
        latest.InOrder[where->second] = {record, Real48Zero()};
        ++latest.Empty;
    } else if (onList) {
        latest.InOrder[where->second] = {record, HistoryNumber(record.Shares) * HistoryNumber(record.Price)};
        return;
    } else {
        latest.Where[key] = latest.InOrder.size();
        latest.InOrder.push_back({record, HistoryNumber(record.Shares) * HistoryNumber(record.Price)});
    }
    if (latest.Empty * 2 <= latest.InOrder.size()) return;
    // Mostly empty places: the items on the list close up, in their order.
    std::vector<LatestEntry> kept;
    latest.Where.clear();
    for (LatestEntry& entry : latest.InOrder) {
        if (IsRemoval(entry.Record)) continue;
        latest.Where[ItemKey(entry.Record)] = kept.size();
        kept.push_back(std::move(entry));
    }
    latest.InOrder = std::move(kept);
    latest.Empty = 0;
}

std::vector<HistoryRecord> ItemsNow(const LatestRecords& latest) {
    std::vector<HistoryRecord> items;
    for (const LatestEntry& entry : latest.InOrder)
        if (!IsRemoval(entry.Record)) items.push_back(entry.Record);
    return items;
}

std::vector<HistoryRecord> ChangedRecords(const std::vector<HistoryRecord>& kept,
                                          const std::vector<HistoryRecord>& now, const std::string& date) {
    std::unordered_map<std::string, const HistoryRecord*> last;
    for (const HistoryRecord& record : kept) last[ItemKey(record)] = &record;
    std::unordered_set<std::string> listed;
    std::vector<HistoryRecord> changed;
    for (const HistoryRecord& item : now) {
        std::string key = ItemKey(item);
        listed.insert(key);
        auto found = last.find(key);
        bool same = found != last.end() && found->second->Shares == item.Shares &&
                    found->second->Price == item.Price && found->second->Value == item.Value;
        if (!same) changed.push_back(item);
    }
    for (const HistoryRecord& record : kept)
        if (!listed.contains(ItemKey(record)))
            changed.push_back({date, record.First, record.Second, RemovedMark, RemovedMark, RemovedMark});
    return changed;
}

namespace {

// Reads the history at path into what is known of it; false, with the cause,
// when it cannot be read or an ending signal came meanwhile (the program must
// not wait for a long history then).
bool ReadKnown(HistoryKnown& known, const std::string& path, std::string& cause) {
    LatestRecords latest;
    HistoryReader reader;
    reader.OnRecord = [&](const HistoryRecord& record) { ApplyRecord(latest, record); };
    AppendedLines read;
    WholeFileRead outcome = ReadAppendedLines(
        path, [&](std::string_view line) { return TakeHistoryLine(reader, line), EndSignalNoted() == 0; }, read, cause);
    known = {};
    if (outcome == FileUnreadable) return false;
    if (read.Stopped) {
        cause = "the program was ending";
        return false;
    }
    known = {path, read.Identity, ItemsNow(latest), reader.LastDate, read.Lines.WholeLength};
    return true;
}

void NoteNotKept(const std::string& path, const std::string& cause) {
    NoteAtExit("kalvano: " + path + ": the history was not kept (" + cause + ")");
}

}   // namespace

void AppendToHistory(HistoryKnown& known, const std::string& listPath, const std::string& today,
                     std::vector<HistoryRecord> now) {
    if (listPath.empty()) return;
    std::string path = ResolveDosName(listPath) + HistorySuffix;
    std::string cause;
    FileIdentity onDisk = IdentifyFile(path);
    bool current = known.Path == path && onDisk == known.Identity;
    if (!current && !ReadKnown(known, path, cause)) return NoteNotKept(path, cause);
    std::string date = std::max(today, known.LastDate);
    for (HistoryRecord& record : now) record.Date = date;
    std::string lines;
    for (const HistoryRecord& record : ChangedRecords(known.Latest, now, date)) lines += RecordLine(record);
    bool whole = !onDisk.Exists || static_cast<size_t>(onDisk.Size) == known.WholeLength;
    if (lines.empty() && whole) return;
    FileIdentity written;
    if (!AppendSynced(path, lines, known.WholeLength, cause, &written)) {
        known = {};
        return NoteNotKept(path, cause);
    }
    known = {path, written, std::move(now), lines.empty() ? known.LastDate : date,
             static_cast<size_t>(written.Size)};
}
