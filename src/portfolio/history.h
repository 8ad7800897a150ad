// SPDX-License-Identifier: MIT
// The history beside each list: NAME.ACT.history and NAME.STK.history, plain
// text, one record a line, written after every save of the list:
//
//   DATE <TAB> FIRST <TAB> SECOND <TAB> SHARES <TAB> PRICE <TAB> VALUE <LF>
//
// DATE is the day of the save (YYYY-MM-DD), or the last date of the history
// when the clock says a day before it: the dates never go back, so a date's
// lines are together and its total is the list after its last save. FIRST and
// SECOND say which item it is, as the screen shows it: the fund number and the
// account number of an account, the kind ("Stk" or "Opt") and the symbol of a
// stock (UTF-8, trailing blanks cut). A "#" of SECOND is written "##", and a
// second item shown alike has "#2" after SECOND, a third "#3" ..., so no two
// items share a key whatever their fields hold. SHARES and PRICE are every
// digit the stored number needs (so shares times price gives the list screen's
// total again); VALUE is the value column as the screen shows it (two
// decimals). An item that left the list gets a line whose three numbers are
// "-". A save writes a line only for an item whose numbers differ from its
// last line (and one for each new item), so moving or sorting a list writes
// nothing. Security codes never go into it. The file is the owner's alone
// (0600) and grows by one synced write a save; a line cut short by a kill is
// skipped on reading (and dropped by the next save), and a history that cannot
// be read or written never stops a save.
//
// A history is read a block at a time, record by record, so that memory is
// what the reader keeps of each item, never the file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/real48.h"
#include "platform/files.h"
#include "platform/synced_append.h"

constexpr char HistorySuffix[] = ".history";
constexpr char RemovedMark[] = "-";

struct HistoryRecord {
    std::string Date;     // YYYY-MM-DD
    std::string First;    // fund number, or Stk / Opt
    std::string Second;   // account number, or symbol (its "#" doubled, "#N" for the Nth alike)
    std::string Shares;   // the three are RemovedMark when the item left the list
    std::string Price;
    std::string Value;
};

bool IsRemoval(const HistoryRecord& record);
// A number of a record (0 for the removal mark).
Real48 HistoryNumber(const std::string& text);
bool SameItem(const HistoryRecord& a, const HistoryRecord& b);
std::string ItemKey(const HistoryRecord& record);   // the same for the same item only
std::string RecordLine(const HistoryRecord& record);   // with its LF

using RecordHandler = std::function<void(const HistoryRecord& record)>;
using SkipHandler = std::function<void(const std::string& why)>;   // "line 7: ..."

// Takes a history's lines one at a time: each record, dated no earlier than the
// one before it (a date before is read as that one), to the record handler;
// why a line is no record to the skip handler (when there is one).
struct HistoryReader {
    RecordHandler OnRecord;
    SkipHandler OnSkipped;
    std::string LastDate;   // of the last record taken
    long LineNumber = 0;
};
void TakeHistoryLine(HistoryReader& reader, std::string_view line);
// After the last line: a rest without its line end is a line cut short.
void EndHistory(HistoryReader& reader, const LineSplitter& lines);

// A whole text read so; for small histories (and the tests).
struct History {
    std::vector<HistoryRecord> Records;   // in file order
    std::vector<std::string> Skipped;     // why lines were skipped: "line 7: ...", in file order
};
History ParseHistory(std::string_view text);

// The last record of each item still on the list, in the order the items came
// (an item back after it left comes last), each with its shares times price.
struct LatestEntry {
    HistoryRecord Record;   // a removal marks a place no item holds now
    Real48 Worth;
};
struct LatestRecords {
    std::vector<LatestEntry> InOrder;
    std::unordered_map<std::string, size_t> Where;   // ItemKey to its place in InOrder
    size_t Empty = 0;                                // places of removals
};
// Takes one more record: it replaces the item's last one, adds a new item at
// the end, or takes away an item that left the list.
void ApplyRecord(LatestRecords& latest, const HistoryRecord& record);
// The items on the list, in order.
std::vector<HistoryRecord> ItemsNow(const LatestRecords& latest);

// The lines a save of the list `now` (one record per item, dated) adds to a
// history whose items stand as `kept`: each changed or new item, then a
// removal dated `date` for each item no longer there.
std::vector<HistoryRecord> ChangedRecords(const std::vector<HistoryRecord>& kept,
                                          const std::vector<HistoryRecord>& now, const std::string& date);

// What the program knows of a list's history since it last read or wrote it:
// while the file is still the one it left, the list as last saved is the last
// line of every item, and a save need not read it again.
struct HistoryKnown {
    std::string Path;                    // empty: nothing known
    FileIdentity Identity;               // the file as the program left it
    std::vector<HistoryRecord> Latest;   // its items now
    std::string LastDate;
    size_t WholeLength = 0;
};

// After a save of the list at listPath on `today` (YYYY-MM-DD): appends to the
// history beside it a line for each record of `now` (the list's items) that
// changed and a removal for each item that left, in one synced write, dated
// `today` or the history's last date when that is later. The file is read only
// when it is not as `known` says; an ending signal stops that read, and the
// save's lines are left out. A failure never stops the program; its cause is
// said on standard error at the end.
void AppendToHistory(HistoryKnown& known, const std::string& listPath, const std::string& today,
                     std::vector<HistoryRecord> now);
