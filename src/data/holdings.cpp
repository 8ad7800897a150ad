// SPDX-License-Identifier: MIT
#include "data/holdings.h"

#include <algorithm>

#include "data/cp437_text.h"
#include "data/exact_decimal.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

// Gathers the fund accounts and stocks held in the global Accounts and Stocks arrays into one
// Holdings structure for a journal. CollectHoldings enters each list and has CollectList walk its
// slots; Add then records each item, with CommodityFor finding or creating its commodity. Add and
// CollectList work on the last entry of holdings.Lists, so a list has to be entered before its
// items. The functions that build account names also serve the history export, so a change to them
// alters the accounts in both kinds of journal.
constexpr char FundPrefix[] = "F";   // of a fund's commodity: F and the fund number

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

std::string FundCommoditySource(const std::string& fundNumber) {
    // Appended rather than "F" + ..., which gcc 12 at -O2 warns about (-Wrestrict).
    std::string source = FundPrefix;
    source += fundNumber;
    return source;
}

std::string FundHoldingAccount(const std::string& source, const std::string& accountNumber) {
    return "Assets:Funds:" + AccountPart(source) + ":" + AccountPart(accountNumber);
}

std::string StockHoldingAccount(bool option, const std::string& symbol) {
    return std::string(option ? "Assets:Options:" : "Assets:Stocks:") + AccountPart(symbol);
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

void CollectList(Holdings& holdings, CommodityRule rule) {
    ListKind kind = holdings.Lists.back().Kind;
    int shownPlaces = FindField(kind, "Shares")->Decimals;   // of the shares on the list's screen
    if (kind == ListKind::Accounts) {
        // The slots count from 1 up to and including AccountCount; the stocks below do the same.
        for (int slot = 1; slot <= AccountCount; ++slot) {
            const FundAccount& account = Accounts[slot];
            std::string source = FundCommoditySource(Cp437ToUtf8(Text(account.FundNumber)));
            std::string name = FundHoldingAccount(source, Text(account.AccountNumber));
            Add(holdings, source, account.Price, account.Shares, shownPlaces, name,
                Cp437ToUtf8(Text(account.Description)), rule);
        }
    } else {
        for (int slot = 1; slot <= StockCount; ++slot) {
            const StockItem& item = Stocks[slot];
            std::string source = Cp437ToUtf8(Text(item.Symbol));
            std::string name = StockHoldingAccount(item.Kind == 1, source);
            Add(holdings, source, item.Price, item.Shares, shownPlaces, name, Cp437ToUtf8(Text(item.Name)), rule);
        }
    }
}

}   // namespace

Holdings CollectHoldings(const std::vector<JournalList>& lists, CommodityRule rule) {
    Holdings holdings;
    for (const JournalList& list : lists) {
        // Only the kind and file name are taken over. The count and total start from zero and are
        // built up by Add, whatever the caller's entry holds.
        holdings.Lists.push_back({list.Kind, list.FileName, 0, Real48Zero()});
        CollectList(holdings, rule);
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

