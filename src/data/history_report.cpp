// SPDX-License-Identifier: MIT
#include "data/history_report.h"

#include <algorithm>

#include "data/message_text.h"
#include "platform/synced_append.h"

namespace {

// A column of the reports, right-aligned; a text as wide as the column or
// wider keeps a blank before it, so that it never runs into the one before.
std::string RightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

bool SameLetters(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The items the text names, alike or in letters of the same case.
std::vector<HistoryRecord> ItemsNamed(const History& history, const std::string& wanted, bool anyCase) {
    auto same = [&](const std::string& a) { return anyCase ? SameLetters(a, wanted) : a == wanted; };
    std::vector<HistoryRecord> found;
    for (const HistoryRecord& record : history.Records) {
        bool matches = same(record.First + ":" + record.Second) || same(record.Second) || same(record.First);
        bool known = std::any_of(found.begin(), found.end(), [&](const HistoryRecord& r) { return SameItem(r, record); });
        if (matches && !known) found.push_back(record);
    }
    return found;
}

constexpr size_t DateWidth = 10;
constexpr size_t NumberWidth = 16;

}   // namespace

Real48 HistoryNumber(const std::string& text) {
    Real48 number = Real48Zero();
    DecimalToReal48(text, number);
    return number;
}

std::string HistoryPathOfList(const std::string& path) {
    size_t suffix = std::char_traits<char>::length(HistorySuffix);
    if (path.size() > suffix && path.compare(path.size() - suffix, suffix, HistorySuffix) == 0) return path;
    return path + HistorySuffix;
}

bool LoadHistory(const std::string& path, History& history, std::string& reason) {
    std::string text, cause;
    switch (ReadAppendedFile(path, text, cause)) {
        case FileMissing: reason = "no such history (the program writes it when it saves the list)"; return false;
        case FileUnreadable: reason = cause; return false;
        case FileRead: break;
    }
    history = ParseHistory(text);
    return true;
}

std::vector<HistoryPoint> TotalsByDate(const History& history) {
    std::vector<HistoryPoint> points;
    std::vector<HistoryRecord> latest;
    const std::vector<HistoryRecord>& records = history.Records;
    for (size_t i = 0; i < records.size(); ++i) {
        ApplyRecord(latest, records[i]);
        if (i + 1 < records.size() && records[i + 1].Date == records[i].Date) continue;
        // Summed in the order the items first came, the list's own unless it was sorted since.
        Real48 total = Real48Zero();
        for (const HistoryRecord& item : latest) total = total + HistoryNumber(item.Shares) * HistoryNumber(item.Price);
        if (!points.empty() && points.back().Date == records[i].Date) points.pop_back();
        points.push_back({records[i].Date, total});
    }
    return points;
}

std::string ItemName(const HistoryRecord& item) { return PrintableText(item.First + ":" + item.Second); }

bool FindItem(const History& history, const std::string& wanted, HistoryRecord& item, std::string& reason) {
    // Letters as typed first: IBM and ibm may be two symbols of one list.
    std::vector<HistoryRecord> found = ItemsNamed(history, wanted, false);
    if (found.empty()) found = ItemsNamed(history, wanted, true);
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

std::vector<HistoryPoint> ItemValuesByDate(const History& history, const HistoryRecord& item) {
    std::vector<HistoryPoint> points;
    for (const HistoryRecord& record : history.Records) {
        if (!SameItem(record, item)) continue;
        Real48 value = IsRemoval(record) ? Real48Zero() : HistoryNumber(record.Value);
        if (!points.empty() && points.back().Date == record.Date) points.pop_back();
        points.push_back({record.Date, value});
    }
    return points;
}

bool InRange(const DateRange& range, const std::string& date) {
    return (range.From.empty() || date >= range.From) && (range.To.empty() || date <= range.To);
}

std::string TotalsReport(const std::vector<HistoryPoint>& points, const DateRange& range) {
    std::string out = "Date" + std::string(DateWidth - 4, ' ') + RightAligned("Total", NumberWidth) + "\n";
    for (const HistoryPoint& point : points)
        if (InRange(range, point.Date))
            out += PrintableText(point.Date) + RightAligned(FormatFixed(point.Value, 0, 2), NumberWidth) + "\n";
    return out;
}

std::string ItemReport(const History& history, const HistoryRecord& item, const DateRange& range) {
    std::string out = ItemName(item) + "\nDate" + std::string(DateWidth - 4, ' ') + RightAligned("Shares", NumberWidth) +
                      RightAligned("Price", NumberWidth) + RightAligned("Value", NumberWidth) + "\n";
    std::vector<HistoryRecord> lines;
    for (const HistoryRecord& record : history.Records) {
        if (!SameItem(record, item)) continue;
        if (!lines.empty() && lines.back().Date == record.Date) lines.pop_back();
        lines.push_back(record);
    }
    for (const HistoryRecord& record : lines) {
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
