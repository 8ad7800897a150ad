// SPDX-License-Identifier: MIT
#include "data/history_report.h"

#include <unordered_set>

#include "core/letter_case.h"
#include "data/message_text.h"
#include "platform/synced_append.h"

namespace {

// A column of the reports, right-aligned; a text as wide as the column or
// wider keeps a blank before it, so that it never runs into the one before.
std::string RightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

// The items a text names, in one read: those named in the letters as typed,
// and those named in letters of either case.
struct NamedItems {
    std::vector<HistoryRecord> AsTyped, AnyCase;
    std::unordered_set<std::string> KnownAsTyped, KnownAnyCase;
};

void TakeIfNamed(NamedItems& named, const HistoryRecord& record, const std::string& wanted) {
    auto names = [&](auto&& same) {
        return same(record.First + ":" + record.Second) || same(record.Second) || same(record.First);
    };
    if (names([&](const std::string& a) { return a == wanted; }) && named.KnownAsTyped.insert(ItemKey(record)).second)
        named.AsTyped.push_back(record);
    if (names([&](const std::string& a) { return SameInAnyCase(a, wanted); }) &&
        named.KnownAnyCase.insert(ItemKey(record)).second)
        named.AnyCase.push_back(record);
}

constexpr size_t DateWidth = 10;
constexpr size_t NumberWidth = 16;

}   // namespace

std::string HistoryPathOfList(const std::string& path) {
    size_t suffix = std::char_traits<char>::length(HistorySuffix);
    // The size must be greater than the suffix's, so a path that is nothing but the suffix is
    // taken as a list's name and gets the suffix added.
    if (path.size() > suffix && path.compare(path.size() - suffix, suffix, HistorySuffix) == 0) return path;
    return path + HistorySuffix;
}

HistorySource HistoryFile(const std::string& path) { return {path, "", {}, ""}; }
HistorySource HistoryText(std::string text) { return {"", std::move(text), {}, ""}; }

bool ForEachRecord(HistorySource& source, const RecordHandler& onRecord) {
    HistoryReader reader;
    reader.OnRecord = onRecord;
    reader.OnSkipped = std::move(source.OnSkipped);
    source.OnSkipped = {};
    LineHandler onLine = [&](std::string_view line) { return TakeHistoryLine(reader, line), true; };
    AppendedLines read;
    if (source.Path.empty()) {
        FeedLines(read.Lines, source.Text, onLine);
    } else {
        std::string cause;
        switch (ReadAppendedLines(source.Path, onLine, read, cause)) {
            case FileMissing: source.Failure = "no such history (the program writes it when it saves the list)"; break;
            case FileUnreadable: source.Failure = cause; break;
            case FileRead: break;
        }
        if (!source.Failure.empty()) return false;
    }
    EndHistory(reader, read.Lines);
    return true;
}

std::vector<HistoryPoint> TotalsByDate(HistorySource& history) {
    std::vector<HistoryPoint> points;
    LatestRecords latest;
    std::string date;
    // Summed in the order the items first came, the list's own unless it was sorted since.
    auto total = [&] {
        Real48 sum = Real48Zero();
        for (const LatestEntry& entry : latest.InOrder)
            if (!IsRemoval(entry.Record)) sum = sum + entry.Worth;
        points.push_back({date, sum});
    };
    ForEachRecord(history, [&](const HistoryRecord& record) {
        if (!date.empty() && record.Date != date) total();
        date = record.Date;
        ApplyRecord(latest, record);
    });
    if (!date.empty()) total();
    return points;
}

std::string ItemName(const HistoryRecord& item) { return PrintableText(item.First + ":" + item.Second); }

bool FindItem(HistorySource& history, const std::string& wanted, HistoryRecord& item, std::string& reason) {
    NamedItems named;
    if (!ForEachRecord(history, [&](const HistoryRecord& record) { TakeIfNamed(named, record, wanted); })) {
        reason = history.Failure;
        return false;
    }
    // Letters as typed first: IBM and ibm may be two symbols of one list.
    const std::vector<HistoryRecord>& found = named.AsTyped.empty() ? named.AnyCase : named.AsTyped;
    if (found.size() == 1) {
        item = found.front();
        return true;
    }
    if (found.empty()) {
        reason = "no item '" + wanted + "' in the history";
        return false;
    }
    reason = "'" + wanted + "' names " + std::to_string(found.size()) + " items:";
    for (const HistoryRecord& record : found) reason.append(" ").append(ItemName(record));
    return false;
}

namespace {

// The item's last record of each date.
std::vector<HistoryRecord> ItemByDate(HistorySource& history, const HistoryRecord& item) {
    std::vector<HistoryRecord> lines;
    ForEachRecord(history, [&](const HistoryRecord& record) {
        if (!SameItem(record, item)) return;
        if (!lines.empty() && lines.back().Date == record.Date) lines.pop_back();
        lines.push_back(record);
    });
    return lines;
}

}   // namespace

std::vector<HistoryPoint> ItemValuesByDate(HistorySource& history, const HistoryRecord& item) {
    std::vector<HistoryPoint> points;
    for (const HistoryRecord& record : ItemByDate(history, item))
        points.push_back({record.Date, IsRemoval(record) ? Real48Zero() : HistoryNumber(record.Value)});
    return points;
}

bool InRange(const DateRange& range, const std::string& date) {
    // Text order is date order for YYYY-MM-DD. Both ends are included, and a From later than To
    // lets nothing through.
    return (range.From.empty() || date >= range.From) && (range.To.empty() || date <= range.To);
}

std::string TotalsReport(const std::vector<HistoryPoint>& points, const DateRange& range) {
    std::string out = "Date" + std::string(DateWidth - 4, ' ') + RightAligned("Total", NumberWidth) + "\n";
    for (const HistoryPoint& point : points)
        if (InRange(range, point.Date))
            out += PrintableText(point.Date) + RightAligned(FormatFixed(point.Value, 0, 2), NumberWidth) + "\n";
    return out;
}

std::string ItemReport(HistorySource& history, const HistoryRecord& item, const DateRange& range) {
    std::string out = ItemName(item) + "\nDate" + std::string(DateWidth - 4, ' ') + RightAligned("Shares", NumberWidth) +
                      RightAligned("Price", NumberWidth) + RightAligned("Value", NumberWidth) + "\n";
    for (const HistoryRecord& record : ItemByDate(history, item)) {
        if (!InRange(range, record.Date)) continue;
        if (IsRemoval(record)) {
            out += PrintableText(record.Date) + "  (left the list)\n";
            continue;
        }
        out += PrintableText(record.Date) + RightAligned(PrintableText(record.Shares), NumberWidth) +
               RightAligned(PrintableText(record.Price), NumberWidth) +
               RightAligned(PrintableText(record.Value), NumberWidth) + "\n";
    }
    return out;
}
