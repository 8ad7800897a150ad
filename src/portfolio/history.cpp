// SPDX-License-Identifier: MIT
#include "portfolio/history.h"

#include <algorithm>

#include "core/real48.h"
#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/synced_append.h"

namespace {

// Keeps a text log of how a list changed from save to save. AppendToHistory reads the old log,
// ParseHistory turns its whole lines into records, and ChangedRecords replays them through
// ApplyRecord to get each item's latest state and compares that with the list as it is now. Only
// the differences are appended. Numbers are compared as text, so a change in how they are
// formatted counts as a change of the item.
constexpr int FieldCount = 6;

// Cuts at every tab, so n tabs give n + 1 fields and empty fields are kept: "a", tab, tab, "b"
// gives "a", "" and "b". Fault relies on this to count the fields.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.emplace_back(line.substr(start, tab - start));
    fields.emplace_back(line.substr(start));
    return fields;
}

// As ExactDecimal and FormatFixed write them: an optional minus, digits, and
// optionally a point and digits; within the range of the stored numbers.
bool IsNumber(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t point = text.find('.', start);
    // For "-12.5" start is 1 and point is 3, so whole is "12" and fraction is "5". Without a point
    // the length is huge and substr stops at the end of the text. "-", ".5" and "5." are all
    // refused.
    std::string_view whole = std::string_view(text).substr(start, point - start);
    std::string_view fraction = point == std::string::npos ? "" : std::string_view(text).substr(point + 1);
    auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool plain = !whole.empty() && allDigits(whole) && allDigits(fraction) &&
                 (point == std::string::npos || !fraction.empty());
    Real48 number;
    return plain && DecimalToReal48(text, number);
}

// Why the line is no record; empty when it is one.
std::string Fault(const std::vector<std::string>& fields) {
    if (fields.size() != FieldCount) return "not six fields";
    DosDate date;
    if (!ReadIsoDate(fields[0], date)) return "no date YYYY-MM-DD";
    // The marks count only when all three are there; a lone "-" among numbers fails IsNumber,
    // since no digits follow the minus.
    bool removal = fields[3] == RemovedMark && fields[4] == RemovedMark && fields[5] == RemovedMark;
    if (!removal && !(IsNumber(fields[3]) && IsNumber(fields[4]) && IsNumber(fields[5]))) return "a number unreadable";
    return "";
}

}   // namespace

// Looking at Shares alone is enough for parsed records, because Fault lets the mark through only
// in all three fields together.
bool IsRemoval(const HistoryRecord& record) { return record.Shares == RemovedMark; }

bool SameItem(const HistoryRecord& a, const HistoryRecord& b) { return a.First == b.First && a.Second == b.Second; }

std::string RecordLine(const HistoryRecord& r) {
    return r.Date + "\t" + r.First + "\t" + r.Second + "\t" + r.Shares + "\t" + r.Price + "\t" + r.Value + "\n";
}

History ParseHistory(std::string_view text) {
    History history;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            history.Skipped.push_back("line " + std::to_string(number) + ": cut short (a save was interrupted)");
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        // Moves past blank and faulty lines too, so that a later append cuts off only an
        // unfinished tail. For "abc", LF, "de" it stays at 4, and the two bytes after it are the
        // tail.
        history.WholeLength = start;
        if (line.empty()) continue;
        std::vector<std::string> fields = Fields(line);
        std::string fault = Fault(fields);
        if (!fault.empty()) {
            history.Skipped.push_back("line " + std::to_string(number) + ": " + fault);
            continue;
        }
        history.Records.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    return history;
}

void ApplyRecord(std::vector<HistoryRecord>& latest, const HistoryRecord& record) {
    auto item = std::find_if(latest.begin(), latest.end(), [&](const HistoryRecord& r) { return SameItem(r, record); });
    if (item == latest.end()) {
        if (!IsRemoval(record)) latest.push_back(record);
    } else if (IsRemoval(record)) {
        latest.erase(item);
    } else {
        *item = record;
    }
}

std::vector<HistoryRecord> ChangedRecords(const std::vector<HistoryRecord>& kept,
                                          const std::vector<HistoryRecord>& now, const std::string& date) {
    std::vector<HistoryRecord> latest;
    for (const HistoryRecord& record : kept) ApplyRecord(latest, record);
    std::vector<HistoryRecord> changed;
    for (const HistoryRecord& item : now) {
        bool same = false;
        // The date is left out of the comparison, otherwise every item would get a new line on
        // each new day. An item missing from latest matches nothing and so is added as new.
        for (const HistoryRecord& last : latest)
            same = same || (SameItem(last, item) && last.Shares == item.Shares && last.Price == item.Price &&
                             last.Value == item.Value);
        if (!same) changed.push_back(item);
    }
    for (const HistoryRecord& last : latest) {
        bool listed = false;
        for (const HistoryRecord& item : now) listed = listed || SameItem(last, item);
        // A removed item is gone from latest at the next replay, so its removal is written once
        // and not again at each save.
        if (!listed) changed.push_back({date, last.First, last.Second, RemovedMark, RemovedMark, RemovedMark});
    }
    return changed;
}

void AppendToHistory(const std::string& listPath, const std::string& date, const std::vector<HistoryRecord>& now) {
    if (listPath.empty()) return;
    std::string path = ResolveDosName(listPath) + HistorySuffix;
    std::string text, cause;
    if (ReadAppendedFile(path, text, cause) == FileUnreadable) {
        NoteAtExit("kalvano: " + path + ": the history was not kept (" + cause + ")");
        return;
    }
    History history = ParseHistory(text);
    std::string lines;
    for (const HistoryRecord& record : ChangedRecords(history.Records, now, date)) lines += RecordLine(record);
    // With nothing to add, the file is still written when a cut-short tail follows WholeLength;
    // only a history that ends in a whole line is left alone.
    if (lines.empty() && history.WholeLength == text.size()) return;
    if (!AppendSynced(path, lines, history.WholeLength, cause))
        NoteAtExit("kalvano: " + path + ": the history was not kept (" + cause + ")");
}
