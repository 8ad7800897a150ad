// SPDX-License-Identifier: MIT
#include "data/exact_decimal.h"
#include "data/journal_heading.h"
#include "data/journals.h"

namespace {

// A quoted symbol may hold anything but a quote, a semicolon and a line end.
bool QuotedSymbolTakes(char c) { return c != '"' && c != ';' && c != '\n' && c != '\r'; }

std::string Quoted(const std::string& symbol) { return "\"" + symbol + "\""; }

// The display format of a quantity with that many decimals: "1,000.000" (the
// grouping mark leaves no doubt about which mark is the decimal one), and at
// least one decimal: hledger wants a decimal mark in every format, and ledger
// reads no symbol after a bare "1,000.".
std::string FormatNumber(int places) { return "1,000." + std::string(places > 0 ? places : 1, '0'); }

// A semicolon would begin a comment in a transaction's description.
std::string DescriptionText(const std::string& text) {
    std::string description = text;
    for (char& c : description)
        if (c == ';') c = ',';
    return description;
}

void Comment(std::string& out, const std::string& line) { out += line.empty() ? ";\n" : "; " + line + "\n"; }

}   // namespace

std::string LedgerQuantityFormat(int places) { return FormatNumber(places); }

std::string LedgerCommodityName(const std::string& source) {
    std::string name;
    for (char c : source) name += QuotedSymbolTakes(c) ? c : '_';
    return name.empty() ? "_" : name;
}

std::string ListAsLedgerJournal(const std::vector<JournalList>& lists, DosDate date) {
    Holdings holdings = CollectHoldings(lists, LedgerCommodityName);
    std::string out;
    for (const std::string& line : JournalHeading(date, holdings)) Comment(out, line);
    Comment(out, "hledger -f FILE balance --value=end," + std::string(PriceCommodity) + " shows it: each holding");
    Comment(out, "is opened by an unbalanced virtual posting, so that the report totals the");
    Comment(out, "holdings alone.");
    std::vector<std::string> renamed = RenamedCommodities(holdings);
    if (!renamed.empty()) {
        Comment(out, "Commodity names that are not the list's own (quotes, semicolons and");
        Comment(out, "line ends cannot stand in a symbol; a second price is a second commodity):");
        for (const std::string& line : renamed) Comment(out, line);
    }
    out += "\ncommodity " + std::string(PriceCommodity) + "\n    format 1,000.00 " + PriceCommodity + "\n";
    for (const Commodity& commodity : holdings.Commodities)
        out += "\ncommodity " + Quoted(commodity.Name) + "\n    format " + FormatNumber(commodity.Places) + " " +
               Quoted(commodity.Name) + "\n";
    out += "\n";
    for (const std::string& account : holdings.Accounts) out += "account " + account + "\n";
    out += "\n";
    std::string day = IsoDateText(date);
    for (const Commodity& commodity : holdings.Commodities)
        out += "P " + day + " " + Quoted(commodity.Name) + " " + ExactDecimal(commodity.Price) + " " + PriceCommodity +
               "\n";
    for (const Holding& holding : holdings.Items) {
        const Commodity& commodity = holdings.Commodities[holding.CommodityIndex];
        out += "\n" + day + " Opening balance";
        if (!holding.Description.empty()) out += ": " + DescriptionText(holding.Description);
        out +=
            "\n    (" + holding.Account + ")    " + ExactDecimal(holding.Shares) + " " + Quoted(commodity.Name) + "\n";
    }
    return out;
}
