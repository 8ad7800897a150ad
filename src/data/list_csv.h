// SPDX-License-Identifier: MIT
// A list as comma-separated values: a header row naming the columns, then one
// row per item of the list, in list order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/list_file.h"

// The list in Accounts or Stocks as CSV. The security codes are written only
// when withCodes is set.
std::string ListAsCsv(ListKind kind, bool withCodes);

struct ImportFault {
    int Line;   // of the CSV file; the header is line 1
    std::string Reason;
};

struct ImportResult {
    std::vector<ImportFault> Faults;   // one per bad row; empty when the list was taken
    std::vector<std::string> Notes;    // things worth saying that are no fault
};

// Reads CSV rows into the table of the kind: slots 1 to the row count get the
// rows, every slot after them the blank record. The columns may come in any
// order; each must be a column of that list, and all must be there except the
// security code, which a new account's code stands in for. Every row is
// checked: on any fault the table holds nothing useful and the faults say why.
ImportResult ListFromCsv(std::string_view csv, ListKind kind);
