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

// A plain decimal (as the history holds them) as its sign and its digits,
// with `places` digits after the point.
struct Decimal {
    bool Negative = false;
    std::string Digits;   // no point, no leading zeros beyond what the places need
};

Decimal Aligned(const std::string& text, size_t places) {
    Decimal number;
    number.Negative = !text.empty() && text[0] == '-';
    std::string body = text.substr(number.Negative ? 1 : 0);
    size_t point = body.find('.');
    std::string whole = body.substr(0, point), fraction = point == std::string::npos ? "" : body.substr(point + 1);
    number.Digits = whole + fraction + std::string(places - fraction.size(), '0');
    return number;
}

size_t PlacesOf(const std::string& text) { return static_cast<size_t>(DecimalPlaces(text)); }

int CompareMagnitude(std::string a, std::string b) {
    size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    return a.compare(b);
}

// The larger minus the smaller magnitude, digit by digit.
std::string SubtractMagnitude(std::string larger, std::string smaller) {
    smaller.insert(0, larger.size() - std::min(larger.size(), smaller.size()), '0');
    larger.insert(0, smaller.size() - std::min(larger.size(), smaller.size()), '0');
    std::string result(larger.size(), '0');
    int borrow = 0;
    for (size_t i = larger.size(); i-- > 0;) {
        int digit = (larger[i] - '0') - (smaller[i] - '0') - borrow;
        borrow = digit < 0;
        result[i] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return result;
}

std::string AddMagnitude(std::string a, std::string b) {
    size_t width = std::max(a.size(), b.size()) + 1;
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    std::string result(width, '0');
    int carry = 0;
    for (size_t i = width; i-- > 0;) {
        int digit = (a[i] - '0') + (b[i] - '0') + carry;
        carry = digit / 10;
        result[i] = static_cast<char>('0' + digit % 10);
    }
    return result;
}

}   // namespace

std::string DecimalDifference(const std::string& a, const std::string& b) {
    size_t places = std::max(PlacesOf(a), PlacesOf(b));
    Decimal x = Aligned(a, places), y = Aligned(b, places);
    y.Negative = !y.Negative;
    std::string digits;
    bool negative;
    if (x.Negative == y.Negative) {
        digits = AddMagnitude(x.Digits, y.Digits);
        negative = x.Negative;
    } else if (CompareMagnitude(x.Digits, y.Digits) >= 0) {
        digits = SubtractMagnitude(x.Digits, y.Digits);
        negative = x.Negative;
    } else {
        digits = SubtractMagnitude(y.Digits, x.Digits);
        negative = y.Negative;
    }
    digits.insert(0, places + 1, '0');   // at least one digit before the point
    std::string whole = digits.substr(0, digits.size() - places), fraction = digits.substr(digits.size() - places);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = fraction.empty() ? whole : whole + "." + fraction;
    return text == "0" ? text : (negative ? "-" : "") + text;
}

namespace {

std::string Unique(const std::string& base, const std::vector<std::string>& taken) {
    std::string name = base;
    for (int suffix = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++suffix)
        name = base + "-" + std::to_string(suffix);
    return name;
}

std::vector<JournalItem> ItemsOf(const ListDescription& list, const History& history, CommodityRule rule) {
    std::vector<JournalItem> items;
    std::vector<std::string> accounts, commodities = {PriceCommodity};
    for (const HistoryRecord& record : history.Records) {
        auto known = std::find_if(items.begin(), items.end(),
                                  [&](const JournalItem& item) { return SameItem(item.Identity, record); });
        if (known == items.end()) {
            std::string source = CommoditySource(list, record.First, record.Second);
            std::string account = Unique(HoldingAccount(list, record.First, source, record.Second), accounts);
            std::string commodity = Unique(rule(source), commodities);
            accounts.push_back(account);
            commodities.push_back(commodity);
            items.push_back({record, account, commodity, RoleField(list, FieldRole::Quantity).Decimals});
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
    std::string change = DecimalDifference(now, was);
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

void Heading(std::string& out, const ListDescription& list, const std::string& fileName, const History& history,
             const std::vector<JournalItem>& items) {
    std::string what = list.ItemsNoun;
    Comment(out, "The history of the " + what + " of " + Plain(fileName) + " (" + std::to_string(items.size()) +
                     " items, " + std::to_string(ChangesByDate(history).size()) + " dates), written by kalvano-data.");
    Comment(out, "Each item is a commodity of its own, priced in " + std::string(PriceCommodity) + " on every date");
    Comment(out, "it was saved; each date's transaction brings the shares each holding");
    Comment(out, "gained or lost since the date before.");
    for (const JournalItem& item : items)
        Comment(out, "  " + item.Commodity + " is " + item.Identity.First + ":" + item.Identity.Second);
}

}   // namespace

std::string HistoryAsLedgerJournal(const ListDescription& list, const std::string& fileName, const History& history) {
    std::vector<JournalItem> items = ItemsOf(list, history, LedgerCommodityName);
    std::string out;
    Heading(out, list, fileName, history, items);
    Comment(out, "hledger -f FILE balance -H --value=end," + std::string(PriceCommodity) + " -p 2026-06 values the");
    Comment(out, "holdings at the end of that period (a day, a month, a year).");
    out += "\ncommodity " + std::string(PriceCommodity) + "\n    format 1,000.00 " + PriceCommodity + "\n";
    for (const JournalItem& item : items)
        out += "\ncommodity \"" + item.Commodity + "\"\n    format " + LedgerQuantityFormat(item.Places) + " \"" +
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

std::string HistoryAsBeancount(const ListDescription& list, const std::string& fileName, const History& history) {
    std::vector<JournalItem> items = ItemsOf(list, history, BeancountCommodityName);
    std::string out;
    Heading(out, list, fileName, history, items);
    Comment(out, "Commodity names follow beancount's rules (see an export of the list).");
    out += "\noption \"operating_currency\" \"" + std::string(PriceCommodity) + "\"\n";
    std::vector<DatedChanges> dates = ChangesByDate(history);
    if (dates.empty()) return out;
    std::string first = dates.front().Date;
    out += "\n" + first + " commodity " + PriceCommodity + "\n" + first + " open " + OpeningAccount + "\n";
    int valuePlaces = 0;
    for (const HistoryRecord& record : history.Records)
        if (!IsRemoval(record)) valuePlaces = std::max(valuePlaces, DecimalPlaces(record.Shares) + DecimalPlaces(record.Price));
    int places = BeancountPricePlaces(valuePlaces);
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
                prices += date.Date + " price " + item.Commodity + " " + BeancountPriceText(record.Price, places) + " " +
                          PriceCommodity + "\n";
            std::string change = SharesChange(held, record);
            if (change.empty()) continue;
            postings += "  " + item.Account + "  " + change + " " + item.Commodity + "\n";
            postings += "  " + std::string(OpeningAccount) + "  " + DecimalDifference("0", change) + " " + item.Commodity + "\n";
        }
        out += "\n" + opening + prices;
        if (!postings.empty()) out += date.Date + " * \"Holdings of " + Plain(fileName) + "\"\n" + postings;
    }
    return out;
}
