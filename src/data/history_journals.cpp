// SPDX-License-Identifier: MIT
// The history as journals: each item of the history is a commodity of its own
// (its price is its own on the list screen), held in an account of its own.
// Each date brings a price line for every price saved that day and one
// transaction with the shares each holding gained or lost since the date
// before, so that a report up to any date values the holdings of that date.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/exact_decimal.h"
#include "data/history_report.h"
#include "data/holdings.h"
#include "data/journals.h"

namespace {

// Turns a parsed history into journal text, in hledger or beancount syntax. ItemsOf gives each
// distinct item its account, commodity name and decimal places, and ChangesByDate groups the
// records by date. The two exporters then walk the dates in order with a running `held` list,
// which SharesChange both compares with and updates, so it has to run once for each grouped
// record, in date order. Share changes are worked out on digit strings by DecimalDifference, so no
// floating-point rounding gets into the postings.
constexpr char OpeningAccount[] = "Equity:Opening-Balances";

struct JournalItem {
    // The first record seen of the item. It serves to recognise the item with SameItem and to name
    // it in the heading; its shares and price are not used from here.
    HistoryRecord Identity;
    std::string Account;
    std::string Commodity;
    // Starts at the decimals the list shows for shares and only grows, to the most that one of the
    // item's records needs.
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

// `places` must be at least the decimals in `text`, since the padding length is an unsigned
// subtraction. Aligned("-1.5", 3) gives Negative and the digits "1500"; a text without a point is
// all whole part.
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

// Padding to one width makes character order the same as numeric order: "95" against "1200" is
// compared as "0095" against "1200". The strings are taken by value because they are padded here.
int CompareMagnitude(std::string a, std::string b) {
    size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    return a.compare(b);
}

// The larger minus the smaller magnitude, digit by digit.
std::string SubtractMagnitude(std::string larger, std::string smaller) {
    // The caller makes sure of the order of the magnitudes, as a borrow left after the first digit
    // would be lost. Both lines are needed because `smaller` can still be the longer string when
    // it has leading zeros: "5" and "003" become "005" and "003".
    smaller.insert(0, larger.size() - std::min(larger.size(), smaller.size()), '0');
    larger.insert(0, smaller.size() - std::min(larger.size(), smaller.size()), '0');
    std::string result(larger.size(), '0');
    int borrow = 0;
    for (size_t i = larger.size(); i-- > 0;) {
        // 1200 - 0095 from the right: 0 - 5 is -5, written as 5 with a borrow; 0 - 9 - 1 is -10,
        // written as 0 with a borrow; then 2 - 0 - 1 and 1 - 0 give 1105.
        int digit = (larger[i] - '0') - (smaller[i] - '0') - borrow;
        borrow = digit < 0;
        result[i] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return result;
}

std::string AddMagnitude(std::string a, std::string b) {
    // One column more than the longer number takes the last carry: 95 + 7 is added as 095 + 007
    // and gives 102.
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

// Subtracts by flipping the sign of b and adding. Equal signs add the magnitudes; otherwise the
// smaller magnitude is taken from the larger, whose sign the result keeps. For "10.5" and "12.25"
// the digits are 1050 and 1225, the difference is 0175, and the sign comes from the flipped b:
// "-1.75".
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
    // For a whole part of zeros only, find_first_not_of gives npos, and the limit of size - 1
    // leaves one zero standing.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = fraction.empty() ? whole : whole + "." + fraction;
    // Zero loses its sign here and its decimals above, so equal numbers always come out as exactly
    // "0". SharesChange tests for that text.
    return text == "0" ? text : (negative ? "-" : "") + text;
}

namespace {

// A name no other item has: the base, or the base with "-2", "-3" ...
std::string Unique(const std::string& base, std::unordered_set<std::string>& taken,
                   std::unordered_map<std::string, int>& nextSuffix) {
    std::string name = base;
    int& suffix = nextSuffix[base];
    while (taken.contains(name)) name = base + "-" + std::to_string(suffix = std::max(suffix, 1) + 1);
    taken.insert(name);
    return name;
}

// The history's items, in the order they came, and its dates.
struct JournalItems {
    std::vector<JournalItem> Items;
    std::unordered_map<std::string, size_t> Where;   // ItemKey to its place
    size_t Dates = 0;
    int ValuePlaces = 0;   // of the most exact shares times price
};

JournalItems ItemsOf(const ListDescription& list, HistorySource& history, CommodityRule rule) {
    JournalItems items;
    std::unordered_set<std::string> accounts, commodities = {PriceCommodity};
    std::unordered_map<std::string, int> accountSuffix, commoditySuffix;
    std::string lastDate;
    ForEachRecord(history, [&](const HistoryRecord& record) {
        if (record.Date != lastDate) ++items.Dates;
        lastDate = record.Date;
        auto [where, isNew] = items.Where.try_emplace(ItemKey(record), items.Items.size());
        if (isNew) {
            std::string source = CommoditySource(list, record.First, record.Second);
            std::string account = Unique(HoldingAccount(list, record.First, source, record.Second), accounts, accountSuffix);
            std::string commodity = Unique(rule(source), commodities, commoditySuffix);
            items.Items.push_back({record, account, commodity, RoleField(list, FieldRole::Quantity).Decimals});
        }
        JournalItem& item = items.Items[where->second];
        if (IsRemoval(record)) return;
        item.Places = std::max(item.Places, ExactPlaces(HistoryNumber(record.Shares)));
        items.ValuePlaces = std::max(items.ValuePlaces, DecimalPlaces(record.Shares) + DecimalPlaces(record.Price));
    });
    return items;
}

// Each date of the history in turn, with the last record of each item saved that day.
void ForEachDate(HistorySource& history, const std::function<void(const DatedChanges&)>& onDate) {
    DatedChanges date;
    std::unordered_map<std::string, size_t> where;
    ForEachRecord(history, [&](const HistoryRecord& record) {
        if (record.Date != date.Date) {
            if (!date.Records.empty()) onDate(date);
            date = {record.Date, {}};
            where.clear();
        }
        auto [place, isNew] = where.try_emplace(ItemKey(record), date.Records.size());
        if (isNew) date.Records.push_back(record);
        else date.Records[place->second] = record;
    });
    if (!date.Records.empty()) onDate(date);
}

const JournalItem& ItemOf(const JournalItems& items, const HistoryRecord& record) {
    return items.Items[items.Where.at(ItemKey(record))];
}

// What an item's shares grow by on the date: its record's shares minus what it
// held before (nothing once it left the list). Empty when they stay.
std::string SharesChange(std::unordered_map<std::string, std::string>& held, const HistoryRecord& record) {
    std::string& shares = held[ItemKey(record)];
    std::string was = shares.empty() ? "0" : shares;
    std::string now = IsRemoval(record) ? "0" : record.Shares;
    shares = now;
    std::string change = DecimalDifference(now, was);
    return change == "0" ? "" : change;
}

// A file name as it may stand in a description or a quoted string.
std::string Plain(const std::string& name) {
    // A quote or backslash would upset a beancount string, a semicolon starts a comment in
    // hledger, and a line break would end the line early.
    std::string text = name;
    for (char& c : text)
        if (c == '"' || c == '\\' || c == ';' || c == '\n' || c == '\r') c = '_';
    return text;
}

void Comment(std::string& out, const std::string& line) { out += line.empty() ? ";\n" : "; " + line + "\n"; }

void Heading(std::string& out, const ListDescription& list, const std::string& fileName, const JournalItems& items) {
    std::string what = list.ItemsNoun;
    Comment(out, "The history of the " + what + " of " + Plain(fileName) + " (" + std::to_string(items.Items.size()) +
                     " items, " + std::to_string(items.Dates) + " dates), written by kalvano-data.");
    Comment(out, "Each item is a commodity of its own, priced in " + std::string(PriceCommodity) + " on every date");
    Comment(out, "it was saved; each date's transaction brings the shares each holding");
    Comment(out, "gained or lost since the date before.");
    for (const JournalItem& item : items.Items)
        Comment(out, "  " + item.Commodity + " is " + item.Identity.First + ":" + item.Identity.Second);
}

}   // namespace

std::string HistoryAsLedgerJournal(const ListDescription& list, const std::string& fileName, HistorySource& history) {
    JournalItems items = ItemsOf(list, history, LedgerCommodityName);
    std::string out;
    Heading(out, list, fileName, items);
    Comment(out, "hledger -f FILE balance -H --value=end," + std::string(PriceCommodity) + " -p 2026-06 values the");
    Comment(out, "holdings at the end of that period (a day, a month, a year).");
    out += "\ncommodity " + std::string(PriceCommodity) + "\n    format 1,000.00 " + PriceCommodity + "\n";
    for (const JournalItem& item : items.Items)
        out += "\ncommodity \"" + item.Commodity + "\"\n    format " + LedgerQuantityFormat(item.Places) + " \"" +
               item.Commodity + "\"\n";
    out += "\n";
    for (const JournalItem& item : items.Items) out += "account " + item.Account + "\n";
    std::unordered_map<std::string, std::string> held;
    ForEachDate(history, [&](const DatedChanges& date) {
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
    });
    return out;
}

std::string HistoryAsBeancount(const ListDescription& list, const std::string& fileName, HistorySource& history) {
    JournalItems items = ItemsOf(list, history, BeancountCommodityName);
    std::string out;
    Heading(out, list, fileName, items);
    Comment(out, "Commodity names follow beancount's rules (see an export of the list).");
    out += "\noption \"operating_currency\" \"" + std::string(PriceCommodity) + "\"\n";
    std::unordered_map<std::string, std::string> held;
    std::unordered_set<std::string> opened;
    int places = BeancountPricePlaces(items.ValuePlaces);
    ForEachDate(history, [&](const DatedChanges& date) {
        if (opened.empty())
            out += "\n" + date.Date + " commodity " + PriceCommodity + "\n" + date.Date + " open " + OpeningAccount + "\n";
        std::string opening, prices, postings;
        for (const HistoryRecord& record : date.Records) {
            const JournalItem& item = ItemOf(items, record);
            if (opened.insert(ItemKey(record)).second) {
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
    });
    return out;
}
