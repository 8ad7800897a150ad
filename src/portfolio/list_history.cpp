// SPDX-License-Identifier: MIT
#include "portfolio/list_history.h"

#include <string>
#include <vector>

#include "core/date.h"
#include "core/exact_decimal.h"
#include "platform/cp437.h"
#include "portfolio/accounts.h"
#include "portfolio/history.h"
#include "portfolio/list_kinds.h"
#include "portfolio/stocks.h"

namespace {

// Turns the list in memory into history records dated Today and hands them to AppendToHistory,
// which writes what changed. Each used slot becomes one record in slot order, with texts converted
// to UTF-8 as the screen shows them. The tables are read at the moment of the call, so it belongs
// right after the save, before further edits. The number of places here is part of the compared
// text: changing it would give nearly every item a new line at the next save.
constexpr int ValuePlaces = 2;   // the value column of both list screens
// These texts identify stocks in existing histories; with one changed, each stock of that kind
// would be logged as new and its old entry as removed.
constexpr const char* KindNames[2] = {"Stk", "Opt"};

std::string ShownText(std::string_view bytes) {
    std::string text = Cp437ToUtf8(bytes);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string TodayText() { return IsoDateText(Today); }

HistoryRecord RecordNow(std::string first, std::string second, Real48 shares, Real48 price, Real48 value) {
    // Shares and price keep every digit, so a change too small to show in the rounded value is
    // still logged.
    return {TodayText(),          std::move(first),     std::move(second),
            ExactDecimal(shares), ExactDecimal(price), FormatFixed(value, 0, ValuePlaces)};
}

// Items the screen shows alike can only be told apart by their order: the
// second gets "#2" after its second field, the third "#3" ...
std::vector<HistoryRecord> Distinguished(std::vector<HistoryRecord> records) {
    for (size_t i = 0; i < records.size(); ++i) {
        int alike = 1;
        for (size_t j = 0; j < i; ++j) alike += records[j].First == records[i].First && records[j].Second == records[i].Second;
        if (alike > 1) records[i].Second.append(1, '#').append(std::to_string(alike));
    }
    return records;
}

std::vector<HistoryRecord> AccountRecordsNow() {
    std::vector<HistoryRecord> records;
    for (int slot = 1; slot <= AccountCount; ++slot) {
        const FundAccount& a = Accounts[slot];
        records.push_back(
            RecordNow(ShownText(Text(a.FundNumber)), ShownText(Text(a.AccountNumber)), a.Shares, a.Price, a.Value));
    }
    return Distinguished(records);
}

std::vector<HistoryRecord> StockRecordsNow() {
    std::vector<HistoryRecord> records;
    for (int slot = 1; slot <= StockCount; ++slot) {
        const StockItem& s = Stocks[slot];
        // A damaged kind byte must not index past the two names.
        std::string kind = s.Kind < 2 ? KindNames[s.Kind] : "???";
        records.push_back(RecordNow(kind, ShownText(Text(s.Symbol)), s.Shares, s.Price, s.Value));
    }
    return Distinguished(records);
}

}   // namespace

void KeepListHistory(ListKind kind) {
    bool accounts = kind == ListKind::Accounts;
    AppendToHistory(ListFilePath(kind), TodayText(), accounts ? AccountRecordsNow() : StockRecordsNow());
}
