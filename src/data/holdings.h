// SPDX-License-Identifier: MIT
// The items of a list as a plain-text ledger sees them: holdings of a
// commodity (a fund or a stock) in an account, priced in USD on one date.
#pragma once
#include <string>
#include <vector>

#include "core/real48.h"
#include "data/list_file.h"

// The commodity every price is in; no list item's commodity takes its name.
constexpr char PriceCommodity[] = "USD";

struct Commodity {
    std::string Source;   // what the list calls it: "F" and the fund number, or the symbol (UTF-8)
    Real48 Price;         // USD a share
    std::string Name;     // the name in the journal, after its rules and unique
    int Places;           // decimals of the display format: every quantity shows whole
};

struct Holding {
    std::string Account;       // Assets:Funds:F315:0001234567, Assets:Stocks:IBM ...
    std::string Description;   // the item's description or name, without its trailing blanks
    Real48 Shares;
    int CommodityIndex;
};

// A list a journal holds: the list's table, read from that file.
struct JournalList {
    ListTable Table;
    std::string FileName;
    int Items = 0;   // its holdings
    Real48 Total{};  // as its list screen totals: the sum of shares x price
};

struct Holdings {
    std::vector<JournalList> Lists;       // in the order given
    std::vector<Holding> Items;           // list after list, each in list order
    std::vector<Commodity> Commodities;   // in order of first use
    std::vector<std::string> Accounts;    // the distinct accounts, in order of first use
};

// A journal's rule for commodity names: the name it gives a source name.
using CommodityRule = std::string (*)(const std::string& source);

// One part of an account name that both journals take: letters and digits,
// anything else a hyphen, a capital letter or digit first (else an X before).
std::string AccountPart(const std::string& text);
// What an item's commodity is called before a journal's rule, from the texts
// of its first and second key as the history keeps them: "F" and the fund
// number, or the symbol.
std::string CommoditySource(const ListDescription& list, const std::string& first, const std::string& second);
// The journal account of an item, from its first key, its commodity's source
// name and its second key: Assets:Funds:F315:0001234567 for a fund's source
// name and account number, Assets:Stocks:IBM or Assets:Options:IBM for a
// symbol.
std::string HoldingAccount(const ListDescription& list, const std::string& first, const std::string& source,
                           const std::string& second);

// The holdings of the lists (an account list and a stock list at most). A commodity is one source name at one price; when two
// differ only in price, or two sources come out of the rule as the same name,
// the later one gets "-2", "-3" ... added, whichever list they are in.
Holdings CollectHoldings(const std::vector<JournalList>& lists, CommodityRule rule);

// Header comment lines (without the comment sign) for the commodities whose
// name differs from their source name; none when all names are kept.
std::vector<std::string> RenamedCommodities(const Holdings& holdings);

