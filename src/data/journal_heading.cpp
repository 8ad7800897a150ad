// SPDX-License-Identifier: MIT
#include "data/journal_heading.h"

std::vector<std::string> JournalHeading(ListKind kind, const std::string& fileName, JournalDate date,
                                        const Holdings& holdings) {
    std::string what = kind == ListKind::Accounts ? "fund accounts" : "stocks and options";
    return {
        "The " + what + " of " + fileName + " (" + std::to_string(holdings.Items.size()) + "), priced in " +
            PriceCommodity + " on " + DateText(date) + ", written by kalvano-data.",
        "The total of the list screen: " + FormatFixed(holdings.Total, 0, 2) + " " + PriceCommodity + ".",
    };
}
