// SPDX-License-Identifier: MIT
#include "data/holdings.h"

#include <algorithm>

#include "data/cp437_text.h"
#include "data/exact_decimal.h"

namespace {

// Plain ranges do not depend on the locale, and no byte of a multi-byte UTF-8 character passes.
bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}   // namespace

// Works byte by byte: "AB.C" becomes "AB-C", "abc" becomes "Xabc", an empty text becomes "X", and
// a two-byte UTF-8 character leaves two hyphens. Different texts can come out alike, as "A.B" and
// "A-B" do.
std::string AccountPart(const std::string& text) {
    std::string part;
    for (char c : text) part += IsAsciiLetterOrDigit(c) ? c : '-';
    bool capitalOrDigitFirst =
        !part.empty() && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= '0' && part[0] <= '9'));
    return capitalOrDigitFirst ? part : "X" + part;
}

std::string CommoditySource(const ListDescription& list, const std::string& first, const std::string& second) {
    // Appended rather than "F" + ..., which gcc 12 at -O2 warns about (-Wrestrict).
    std::string source = list.Holding.CommodityPrefix;
    source += list.Holding.CommodityKey == FieldRole::FirstKey ? first : second;
    return source;
}

std::string HoldingAccount(const ListDescription& list, const std::string& first, const std::string& source,
                           const std::string& second) {
    const HoldingNaming& naming = list.Holding;
    bool other = naming.OtherGroupKey != nullptr && first == naming.OtherGroupKey;
    std::string account = "Assets:" + std::string(other ? naming.OtherGroup : naming.Group) + ":" + AccountPart(source);
    return naming.AccountHasSecondKey ? account + ":" + AccountPart(second) : account;
}

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Returns an index and not a reference, because the vector may move its elements when it grows.
// Prices are compared exactly: a source AB at 10 and again at 11 gives two commodities, AB and
// AB-2 if the rule keeps the name.
int CommodityFor(Holdings& holdings, const std::string& source, Real48 price, CommodityRule rule) {
    std::vector<Commodity>& commodities = holdings.Commodities;
    for (size_t i = 0; i < commodities.size(); ++i)
        if (commodities[i].Source == source && commodities[i].Price == price) return static_cast<int>(i);
    std::string base = rule(source);
    std::string name = base;
    for (int suffix = 2;; ++suffix) {
        bool taken = name == PriceCommodity;
        for (const Commodity& other : commodities) taken = taken || other.Name == name;
        if (!taken) break;
        name = base + "-" + std::to_string(suffix);
    }
    // Places starts at 0 and is raised by Add, which knows the shares.
    commodities.push_back({source, price, name, 0});
    return static_cast<int>(commodities.size()) - 1;
}

void Add(Holdings& holdings, const std::string& source, Real48 price, Real48 shares, int shownPlaces,
         const std::string& account, const std::string& description, CommodityRule rule) {
    JournalList& list = holdings.Lists.back();
    int index = CommodityFor(holdings, source, price, rule);
    // Taken after CommodityFor has done its push_back, so the reference stays valid for the rest
    // of the function.
    Commodity& commodity = holdings.Commodities[index];
    // One format serves every holding of the commodity, so Places only grows: with 2 places on the
    // screen and shares that need 3, it becomes 3 and stays there for later items with fewer.
    commodity.Places = std::max({commodity.Places, shownPlaces, ExactPlaces(shares)});
    holdings.Items.push_back({account, Trimmed(description), shares, index});
    // Holdings whose account names come out the same share one entry, so the account is listed
    // once.
    bool known = false;
    for (const std::string& other : holdings.Accounts) known = known || other == account;
    if (!known) holdings.Accounts.push_back(account);
    list.Items += 1;
    list.Total = list.Total + shares * price;
}

std::string KeyText(const ListTable& table, int slot, FieldRole role) {
    return Cp437ToUtf8(FieldText(table, slot, RoleField(*table.Description, role)));
}

void CollectList(Holdings& holdings, const ListTable& table, CommodityRule rule) {
    const ListDescription& list = *table.Description;
    int shownPlaces = RoleField(list, FieldRole::Quantity).Decimals;   // of the shares on the list's screen
    for (int slot = 1; slot <= table.Count; ++slot) {
        std::string first = KeyText(table, slot, FieldRole::FirstKey), second = KeyText(table, slot, FieldRole::SecondKey);
        std::string source = CommoditySource(list, first, second);
        // The account's last part as the file holds it, each byte beyond ASCII a hyphen.
        std::string account = HoldingAccount(list, first, source, FieldText(table, slot, RoleField(list, FieldRole::SecondKey)));
        Add(holdings, source, RoleNumber(table, slot, FieldRole::UnitPrice), RoleNumber(table, slot, FieldRole::Quantity),
            shownPlaces, account, KeyText(table, slot, FieldRole::Describes), rule);
    }
}

}   // namespace

Holdings CollectHoldings(const std::vector<JournalList>& lists, CommodityRule rule) {
    Holdings holdings;
    for (const JournalList& list : lists) {
        holdings.Lists.push_back({list.Table, list.FileName, 0, Real48Zero()});
        CollectList(holdings, list.Table, rule);
    }
    return holdings;
}

std::vector<std::string> RenamedCommodities(const Holdings& holdings) {
    std::vector<std::string> lines;
    for (const Commodity& commodity : holdings.Commodities) {
        if (commodity.Name == commodity.Source) continue;
        // The exact price is part of the line because two commodities may have the same source and
        // differ in price alone.
        lines.push_back("  " + commodity.Name + " is \"" + commodity.Source + "\" at " + ExactDecimal(commodity.Price) +
                        " USD");
    }
    return lines;
}

