// SPDX-License-Identifier: MIT
// The history beside a list (see portfolio/history.h) as kalvano-data reports
// it: the list's total at each date, one item over time, a chart of either,
// and dated prices for the journals.
#pragma once
#include <string>
#include <vector>

#include "core/real48.h"
#include "data/list_file.h"
#include "portfolio/history.h"

// The history of a list file: FILE.history (a name that already ends in
// .history is the history itself); the list's kind from the extension of the
// list's name.
std::string HistoryPathOfList(const std::string& path);

// A history to read, a record at a time: the file at Path, or Text when no
// path is given (a history given on standard input, held whole). Each report
// reads it anew, so that memory holds what the report keeps of each item and
// never the file.
struct HistorySource {
    std::string Path;
    std::string Text;
    SkipHandler OnSkipped;   // the lines that are no record, said by the first read alone
    std::string Failure;     // why the history could not be read; empty while it could
};
HistorySource HistoryFile(const std::string& path);
HistorySource HistoryText(std::string text);
// Every record, in order; false, with source.Failure, when there is no such
// history or it cannot be read.
bool ForEachRecord(HistorySource& source, const RecordHandler& onRecord);

// A date of the history and a value on it.
struct HistoryPoint {
    std::string Date;
    Real48 Value;
};

// The list's total after the last save of each date, as the list screen
// totals it (shares times price, summed).
std::vector<HistoryPoint> TotalsByDate(HistorySource& history);

// FIRST:SECOND, control bytes shown as \xNN as in the messages.
std::string ItemName(const HistoryRecord& item);

// The item a --item text names: FIRST:SECOND (012:0001234567, Stk:IBM), or the
// SECOND or the FIRST alone when one item has it; in any letter case when
// none has it in the letters given. False, with the reason, when
// none or more than one item matches.
bool FindItem(HistorySource& history, const std::string& wanted, HistoryRecord& item, std::string& reason);

// The item's value column at each date it changed (0 once it left the list).
std::vector<HistoryPoint> ItemValuesByDate(HistorySource& history, const HistoryRecord& item);

// Dates from..to (YYYY-MM-DD, either empty for no bound) of the reports.
struct DateRange {
    std::string From, To;
};
bool InRange(const DateRange& range, const std::string& date);

// "Date  Total" lines, totals with two decimals as the screen shows them.
std::string TotalsReport(const std::vector<HistoryPoint>& points, const DateRange& range);
// "Date  Shares  Price  Value" lines of one item.
std::string ItemReport(HistorySource& history, const HistoryRecord& item, const DateRange& range);

// The values drawn over time in `width` columns: a value axis at the left,
// dates along the bottom; block characters when unicode, else ASCII.
std::string ChartText(const std::vector<HistoryPoint>& points, int width, bool unicode);

// a - b exactly for plain decimals (digits, an optional point and minus), in
// the fewest places that hold it; "0" when they are equal.
std::string DecimalDifference(const std::string& a, const std::string& b);

// Journals of the history: every price at its date, and the shares each item
// held from each date on, so that a value at any past date can be asked.
std::string HistoryAsLedgerJournal(const ListDescription& list, const std::string& fileName, HistorySource& history);
std::string HistoryAsBeancount(const ListDescription& list, const std::string& fileName, HistorySource& history);
