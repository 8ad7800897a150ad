// SPDX-License-Identifier: MIT
// The lists as a plain-text ledger: one commodity per fund or stock (and
// price), its price in USD on the date, and one opening transaction per
// holding. An account list and a stock list go into one journal together.
#pragma once
#include <string>
#include <vector>

#include "data/holdings.h"
#include "platform/clock.h"
#include "data/list_file.h"

// For hledger and ledger. Commodity symbols are always in double quotes (an
// unquoted F012 is misread); each has a commodity directive with its display
// format. Each holding is opened by an unbalanced virtual posting, so that
// `hledger balance --value=end,USD` totals the holdings alone: the total of
// the list screen.
std::string ListAsLedgerJournal(const std::vector<JournalList>& lists, DosDate date);

// For beancount: names mapped to its rules (said in the header comment), and
// each opening transaction balanced against Equity:Opening-Balances.
std::string ListAsBeancount(const std::vector<JournalList>& lists, DosDate date);

// The places after the point of a plain decimal ("11.8" has 1).
int DecimalPlaces(const std::string& decimal);

// The places every price of a beancount journal is written with, given the
// most a holding's value (shares x price) has: bean-query shows USD with the
// places its numbers are most often written with and cuts a total to them
// rather than round it, so the prices carry every place of the exact total
// (two at least).
int BeancountPricePlaces(int valuePlaces);
// The price decimal with zeros up to that many places ("11.80" for "11.8").
std::string BeancountPriceText(const std::string& decimal, int places);

// The commodity names each journal gives a list's own name.
std::string LedgerCommodityName(const std::string& source);
std::string BeancountCommodityName(const std::string& source);

// The display format of a commodity directive for quantities with that many
// decimals ("1,000.0"), as both ledgers read it.
std::string LedgerQuantityFormat(int places);
