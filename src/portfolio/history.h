// SPDX-License-Identifier: MIT
// The history beside each list: NAME.ACT.history and NAME.STK.history, plain
// text, one record a line, written after every save of the list:
//
//   DATE <TAB> FIRST <TAB> SECOND <TAB> SHARES <TAB> PRICE <TAB> VALUE <LF>
//
// DATE is the day of the save (YYYY-MM-DD). FIRST and SECOND say which item it
// is, as the screen shows it: the fund number and the account number of an
// account, the kind ("Stk" or "Opt") and the symbol of a stock (UTF-8,
// trailing blanks cut; a second item shown alike has "#2" after SECOND, a third
// "#3" ...). SHARES and PRICE are every digit the stored number
// needs (so shares times price gives the list screen's total again); VALUE is
// the value column as the screen shows it (two decimals). An item that left
// the list gets a line whose three numbers are "-". A save writes a line only
// for an item whose numbers differ from its last line (and one for each new
// item), so moving or sorting a list writes nothing. Security codes never go
// into it. The file is the owner's alone (0600) and grows by one synced write
// a save; a line cut short by a kill is skipped on reading (and dropped by the
// next save), and a history that cannot be read or written never stops a save.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr char HistorySuffix[] = ".history";
constexpr char RemovedMark[] = "-";

struct HistoryRecord {
    std::string Date;     // YYYY-MM-DD
    std::string First;    // fund number, or Stk / Opt
    std::string Second;   // account number, or symbol
    std::string Shares;   // the three are RemovedMark when the item left the list
    std::string Price;
    std::string Value;
};

struct History {
    std::vector<HistoryRecord> Records;   // in file order
    std::vector<std::string> Skipped;     // why lines were skipped: "line 7: ...", in file order
    size_t WholeLength = 0;               // the bytes up to the end of the last whole line
};

bool IsRemoval(const HistoryRecord& record);
bool SameItem(const HistoryRecord& a, const HistoryRecord& b);
std::string RecordLine(const HistoryRecord& record);   // with its LF

// Reads the text of a history; lines that are no record are skipped and said
// in Skipped (a last line without its line end as cut short).
History ParseHistory(std::string_view text);

// Takes one more record into the last record of each item still on the list
// (in the order the items appeared): it replaces the item's last one, adds a
// new item at the end, or takes away an item that left the list.
void ApplyRecord(std::vector<HistoryRecord>& latest, const HistoryRecord& record);

// The lines a save of the list `now` (one record per item, dated) adds to a
// history whose records are `kept`: each changed or new item, then a removal
// dated `date` for each item no longer there.
std::vector<HistoryRecord> ChangedRecords(const std::vector<HistoryRecord>& kept,
                                          const std::vector<HistoryRecord>& now, const std::string& date);

// After a save of the list at listPath on `date` (YYYY-MM-DD): appends to the
// history beside it a line for each record of `now` (the list's items, dated)
// that changed and a removal for each item that left,
// in one synced write. A failure never stops the program; its cause is said on
// standard error at the end.
void AppendToHistory(const std::string& listPath, const std::string& date, const std::vector<HistoryRecord>& now);
