// SPDX-License-Identifier: MIT
#include "data/journal_heading.h"

std::vector<std::string> JournalHeading(ListKind kind, const std::string& fileName, DosDate date,
                                        const Holdings& holdings) {
    std::string what = kind == AccountList ? "fund accounts" : "stocks and options";
    return {
        "The " + what + " of " + fileName + " (" + std::to_string(holdings.Items.size()) + "), priced in " +
            PriceCommodity + " on " + IsoDateText(date) + ", written by kalvano-data.",
        "The total of the list screen: " + FormatFixed(holdings.Total, 0, 2) + " " + PriceCommodity + ".",
    };
}
