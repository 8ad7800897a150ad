// SPDX-License-Identifier: MIT
// The history as journals: each item of the history is a commodity of its own
// (its price is its own on the list screen), held in an account of its own.
// Each date brings a price line for every price saved that day and one
// transaction with the shares each holding gained or lost since the date
// before, so that a report up to any date values the holdings of that date.
#include <algorithm>

#include "core/exact_decimal.h"
#include "data/history_report.h"
#include "data/holdings.h"
#include "data/journals.h"

namespace {

constexpr char OpeningAccount[] = "Equity:Opening-Balances";
constexpr int FundShownPlaces = 1;    // shares on the account screen
constexpr int StockShownPlaces = 0;   // shares on the stock screen

struct JournalItem {
    HistoryRecord Identity;
    std::string Account;
    std::string Commodity;
    int Places;
};

// One date of the history: the last record of each item saved that day.
struct DatedChanges {
    std::string Date;
    std::vector<HistoryRecord> Records;
};

// A decimal text as a whole number of units of 10^-places.
struct Decimal {
    __int128 Units = 0;
    int Places = 0;
};

Decimal ParseDecimal(const std::string& text) {
    Decimal number;
    bool negative = !text.empty() && text[0] == '-';
    bool fraction = false;
    for (char c : text) {
        if (c == '.') fraction = true;
        if (c < '0' || c > '9') continue;
        number.Units = number.Units * 10 + (c - '0');
        if (fraction) ++number.Places;
    }
    if (negative) number.Units = -number.Units;
    return number;
}

__int128 Scaled(Decimal number, int places) {
    for (; number.Places < places; ++number.Places) number.Units *= 10;
    return number.Units;
}

// a - b exactly, in the fewest places that hold it.
std::string Difference(const std::string& a, const std::string& b) {
    Decimal x = ParseDecimal(a), y = ParseDecimal(b);
    int places = std::max(x.Places, y.Places);
    __int128 units = Scaled(x, places) - Scaled(y, places);
    for (; places > 0 && units % 10 == 0; --places) units /= 10;
    bool negative = units < 0;
    if (negative) units = -units;
    std::string digits;
    for (; units > 0; units /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    if (static_cast<int>(digits.size()) <= places) digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
    if (places > 0) digits.insert(digits.size() - static_cast<size_t>(places), ".");
    return (negative ? "-" : "") + digits;
}

std::string Unique(const std::string& base, const std::vector<std::string>& taken) {
    std::string name = base;
    for (int suffix = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++suffix)
        name = base + "-" + std::to_string(suffix);
    return name;
}

std::vector<JournalItem> ItemsOf(ListKind kind, const History& history, CommodityRule rule) {
    std::vector<JournalItem> items;
    std::vector<std::string> accounts, commodities = {PriceCommodity};
    for (const HistoryRecord& record : history.Records) {
        auto known = std::find_if(items.begin(), items.end(),
                                  [&](const JournalItem& item) { return SameItem(item.Identity, record); });
        if (known == items.end()) {
            bool fund = kind == AccountList;
            std::string source = fund ? "F" + record.First : record.Second;
            std::string account = Unique(fund ? FundHoldingAccount(source, record.Second)
                                              : StockHoldingAccount(record.First == "Opt", source),
                                         accounts);
            std::string commodity = Unique(rule(source), commodities);
            accounts.push_back(account);
            commodities.push_back(commodity);
            items.push_back({record, account, commodity, fund ? FundShownPlaces : StockShownPlaces});
            known = items.end() - 1;
        }
        if (!IsRemoval(record)) known->Places = std::max(known->Places, ExactPlaces(HistoryNumber(record.Shares)));
    }
    return items;
}

std::vector<DatedChanges> ChangesByDate(const History& history) {
    std::vector<DatedChanges> dates;
    for (const HistoryRecord& record : history.Records) {
        if (dates.empty() || dates.back().Date != record.Date) dates.push_back({record.Date, {}});
        std::vector<HistoryRecord>& records = dates.back().Records;
        auto same = std::find_if(records.begin(), records.end(), [&](const HistoryRecord& r) { return SameItem(r, record); });
        if (same == records.end()) records.push_back(record);
        else *same = record;
    }
    return dates;
}

const JournalItem& ItemOf(const std::vector<JournalItem>& items, const HistoryRecord& record) {
    return *std::find_if(items.begin(), items.end(), [&](const JournalItem& item) { return SameItem(item.Identity, record); });
}

// What an item's shares grow by on the date: its record's shares minus what it
// held before (nothing once it left the list). Empty when they stay.
std::string SharesChange(std::vector<HistoryRecord>& held, const HistoryRecord& record) {
    auto before = std::find_if(held.begin(), held.end(), [&](const HistoryRecord& r) { return SameItem(r, record); });
    std::string was = before == held.end() ? "0" : before->Shares;
    std::string now = IsRemoval(record) ? "0" : record.Shares;
    ApplyRecord(held, record);
    std::string change = Difference(now, was);
    return change == "0" ? "" : change;
}

// A file name as it may stand in a description or a quoted string.
std::string Plain(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (c == '"' || c == '\\' || c == ';' || c == '\n' || c == '\r') c = '_';
    return text;
}

void Comment(std::string& out, const std::string& line) { out += line.empty() ? ";\n" : "; " + line + "\n"; }

void Heading(std::string& out, ListKind kind, const std::string& fileName, const History& history,
             const std::vector<JournalItem>& items) {
    std::string what = kind == AccountList ? "fund accounts" : "stocks and options";
    Comment(out, "The history of the " + what + " of " + Plain(fileName) + " (" + std::to_string(items.size()) +
                     " items, " + std::to_string(ChangesByDate(history).size()) + " dates), written by kalvano-data.");
    Comment(out, "Each item is a commodity of its own, priced in " + std::string(PriceCommodity) + " on every date");
    Comment(out, "it was saved; each date's transaction brings the shares each holding");
    Comment(out, "gained or lost since the date before.");
    for (const JournalItem& item : items)
        Comment(out, "  " + item.Commodity + " is " + item.Identity.First + ":" + item.Identity.Second);
}

}   // namespace

std::string HistoryAsLedgerJournal(ListKind kind, const std::string& fileName, const History& history) {
    std::vector<JournalItem> items = ItemsOf(kind, history, LedgerCommodityName);
    std::string out;
    Heading(out, kind, fileName, history, items);
    Comment(out, "hledger -f FILE balance -H --value=end," + std::string(PriceCommodity) + " -p 2026-06 values the");
    Comment(out, "holdings at the end of that period (a day, a month, a year).");
    out += "\ncommodity " + std::string(PriceCommodity) + "\n    format 1,000.00 " + PriceCommodity + "\n";
    for (const JournalItem& item : items)
        out += "\ncommodity \"" + item.Commodity + "\"\n    format 1,000." + std::string(item.Places, '0') + " \"" +
               item.Commodity + "\"\n";
    out += "\n";
    for (const JournalItem& item : items) out += "account " + item.Account + "\n";
    std::vector<HistoryRecord> held;
    for (const DatedChanges& date : ChangesByDate(history)) {
        std::string prices, postings;
        for (const HistoryRecord& record : date.Records) {
            const JournalItem& item = ItemOf(items, record);
            if (!IsRemoval(record))
                prices += "P " + date.Date + " \"" + item.Commodity + "\" " + record.Price + " " + PriceCommodity + "\n";
            std::string change = SharesChange(held, record);
            if (!change.empty()) postings += "    (" + item.Account + ")    " + change + " \"" + item.Commodity + "\"\n";
        }
        if (!prices.empty()) out += "\n" + prices;
        if (!postings.empty()) out += "\n" + date.Date + " Holdings of " + Plain(fileName) + "\n" + postings;
    }
    return out;
}

std::string HistoryAsBeancount(ListKind kind, const std::string& fileName, const History& history) {
    std::vector<JournalItem> items = ItemsOf(kind, history, BeancountCommodityName);
    std::string out;
    Heading(out, kind, fileName, history, items);
    Comment(out, "Commodity names follow beancount's rules (see an export of the list).");
    out += "\noption \"operating_currency\" \"" + std::string(PriceCommodity) + "\"\n";
    std::vector<DatedChanges> dates = ChangesByDate(history);
    if (dates.empty()) return out;
    std::string first = dates.front().Date;
    out += "\n" + first + " commodity " + PriceCommodity + "\n" + first + " open " + OpeningAccount + "\n";
    std::vector<HistoryRecord> held, opened;
    for (const DatedChanges& date : dates) {
        std::string opening, prices, postings;
        for (const HistoryRecord& record : date.Records) {
            const JournalItem& item = ItemOf(items, record);
            bool isNew = std::none_of(opened.begin(), opened.end(), [&](const HistoryRecord& r) { return SameItem(r, record); });
            if (isNew) {
                opened.push_back(record);
                opening += date.Date + " commodity " + item.Commodity + "\n" + date.Date + " open " + item.Account + "\n";
            }
            if (!IsRemoval(record))
                prices += date.Date + " price " + item.Commodity + " " + record.Price + " " + PriceCommodity + "\n";
            std::string change = SharesChange(held, record);
            if (change.empty()) continue;
            postings += "  " + item.Account + "  " + change + " " + item.Commodity + "\n";
            postings += "  " + std::string(OpeningAccount) + "  " + Difference("0", change) + " " + item.Commodity + "\n";
        }
        out += "\n" + opening + prices;
        if (!postings.empty()) out += date.Date + " * \"Holdings of " + Plain(fileName) + "\"\n" + postings;
    }
    return out;
}
