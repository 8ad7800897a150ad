// SPDX-License-Identifier: MIT
#include "data/journal_heading.h"

std::vector<std::string> JournalHeading(DosDate date, const Holdings& holdings) {
    std::vector<std::string> lines;
    for (const JournalList& list : holdings.Lists) {
        std::string what = list.Table.Description->ItemsNoun;
        lines.push_back("The " + what + " of " + list.FileName + " (" + std::to_string(list.Items) + "), priced in " +
                        PriceCommodity + " on " + IsoDateText(date) + ", written by kalvano-data.");
        lines.push_back("The total of the list screen: " + FormatFixed(list.Total, 0, 2) + " " + PriceCommodity + ".");
    }
    if (holdings.Lists.size() > 1) {
        Real48 total = Real48Zero();
        for (const JournalList& list : holdings.Lists) total = total + list.Total;
        lines.push_back("The total of both lists: " + FormatFixed(total, 0, 2) + " " + PriceCommodity + ".");
    }
    return lines;
}
