// SPDX-License-Identifier: MIT
#include <algorithm>

#include "data/exact_decimal.h"
#include "data/journal_heading.h"
#include "data/journals.h"

namespace {

constexpr char OpeningAccount[] = "Equity:Opening-Balances";

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsInnerMark(char c) { return c == '\'' || c == '.' || c == '_' || c == '-'; }

// Beancount's strings: a backslash escapes a quote or a backslash.
std::string StringText(const std::string& text) {
    // The backslash is escaped too, or a text ending in one would escape the closing quote and run
    // the string on into the next lines.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// An empty line becomes a bare semicolon, with no blank left at its end.
void Comment(std::string& out, const std::string& line) { out += line.empty() ? ";\n" : "; " + line + "\n"; }

const char* const RuleLines[] = {
    "Commodity names follow beancount's rules: capitals, digits and ' . _ - only,",
    "a letter first, a letter or digit last, at least 2 characters. Small letters",
    "are made capitals, any other character becomes -, an X goes before a name",
    "that begins with no letter and after one that ends with no letter or digit",
    "or is 1 character long; -2, -3 ... tell apart names that would be the same",
    "(or one name at two prices).",
};

}   // namespace

// The mapping alone can give two sources one name: "BRK/B" and "brk-b" both become BRK-B.
// CollectHoldings takes this function as its naming rule, and RenamedCommodities supplies the
// lines about changed names for the file's heading.
std::string BeancountCommodityName(const std::string& source) {
    std::string name;
    for (char c : source) {
        unsigned char byte = static_cast<unsigned char>(c);
        // A character of several UTF-8 bytes gives a single dash: its first byte is 0xC0 or above
        // and becomes the dash, the bytes after it are dropped here.
        if (byte >= 0x80 && byte < 0xC0) continue;   // the rest of a UTF-8 character
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name += IsCapital(c) || IsDigit(c) || IsInnerMark(c) ? c : '-';
    }
    // The order of these three steps matters. The empty test guards front(), and after this line
    // the name has at least one character, so back() is valid below. "3m" becomes X3M, "a" becomes
    // AX, "abc." becomes ABC.X and an empty source becomes XX.
    if (name.empty() || !IsCapital(name.front())) name = "X" + name;
    if (!IsCapital(name.back()) && !IsDigit(name.back())) name += "X";
    if (name.size() < 2) name += "X";
    return name;
}

int DecimalPlaces(const std::string& decimal) {
    size_t point = decimal.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(decimal.size() - point - 1);
}

int BeancountPricePlaces(int valuePlaces) { return std::max(valuePlaces, 2); }

std::string BeancountPriceText(const std::string& decimal, int places) {
    std::string text = decimal.find('.') == std::string::npos ? decimal + "." : decimal;
    int missing = places - DecimalPlaces(text);
    return missing > 0 ? text + std::string(static_cast<size_t>(missing), '0') : text;
}

std::string ListAsBeancount(const std::vector<JournalList>& lists, DosDate date) {
    Holdings holdings = CollectHoldings(lists, BeancountCommodityName);
    std::string out;
    for (const std::string& line : JournalHeading(date, holdings)) Comment(out, line);
    Comment(out, "It is the balance of Assets, valued in " + std::string(PriceCommodity) + " at these prices.");
    for (const char* line : RuleLines) Comment(out, line);
    std::vector<std::string> renamed = RenamedCommodities(holdings);
    if (!renamed.empty()) {
        Comment(out, "Commodity names that are not the list's own:");
        for (const std::string& line : renamed) Comment(out, line);
    }
    std::string day = IsoDateText(date);
    out += "\noption \"operating_currency\" \"" + std::string(PriceCommodity) + "\"\n\n";
    out += day + " commodity " + PriceCommodity + "\n";
    for (const Commodity& commodity : holdings.Commodities) out += day + " commodity " + commodity.Name + "\n";
    out += "\n" + day + " open " + OpeningAccount + "\n";
    for (const std::string& account : holdings.Accounts) out += day + " open " + account + "\n";
    out += "\n";
    int valuePlaces = 0;
    for (const Holding& holding : holdings.Items)
        valuePlaces = std::max(valuePlaces, ExactPlaces(holding.Shares) +
                                                ExactPlaces(holdings.Commodities[holding.CommodityIndex].Price));
    int places = BeancountPricePlaces(valuePlaces);
    for (const Commodity& commodity : holdings.Commodities)
        out += day + " price " + commodity.Name + " " + BeancountPriceText(ExactDecimal(commodity.Price), places) +
               " " + PriceCommodity + "\n";
    for (const Holding& holding : holdings.Items) {
        const Commodity& commodity = holdings.Commodities[holding.CommodityIndex];
        std::string narration = "Opening balance";
        if (!holding.Description.empty()) narration += ": " + holding.Description;
        out += "\n" + day + " * " + StringText(narration) + "\n";
        out += "  " + holding.Account + "  " + ExactDecimal(holding.Shares) + " " + commodity.Name + "\n";
        out += "  " + std::string(OpeningAccount) + "  " + ExactDecimal(Real48Zero() - holding.Shares) + " " +
               commodity.Name + "\n";
    }
    return out;
}
