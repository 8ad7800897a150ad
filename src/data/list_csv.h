// SPDX-License-Identifier: MIT
// A list as comma-separated values: a header row naming the columns, then one
// row per item of the list, in list order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/list_file.h"

// The list as CSV. The security codes are written only when withCodes is set.
std::string ListAsCsv(const ListTable& table, bool withCodes);

struct ImportFault {
    int Line;   // of the CSV file; the header is line 1
    std::string Reason;
};

struct ImportResult {
    std::vector<ImportFault> Faults;     // one per bad row; empty when the list was taken
    std::vector<ImportFault> Warnings;   // what is taken as written but may not be what was meant
    std::vector<std::string> Notes;      // things worth saying that are no fault
};

// Reads CSV rows into the table: slots 1 to the row count get the
// rows, every slot after them the blank record. The file may be as a
// spreadsheet saves it: the separator a comma or a semicolon (read from the
// header row; with a semicolon the number cells may have a decimal comma),
// rows of empty cells, header names in any letter case. The columns may come
// in any order; one that is no column of the list is ignored with a warning, a
// column of another list is a fault, and all must be there except the
// security code, which a new account's code stands in for. Every row is
// checked: on any fault the table holds nothing useful and the faults say why.
// A number of digits shorter than its field whose leading zeros count (a
// spreadsheet drops them: a fund number of one or two digits) and a worth that
// is not quantity x unit price within half a cent are taken as written, each
// with a warning.
// The rest of what a spreadsheet may do is taken too: a first line "sep=X"
// naming the separator, blanks around a code or a number cell, numbers with
// thousands grouped where the marks leave no doubt (a cell whose one mark
// could group thousands or mark decimals is a fault), an empty worth
// (quantity x unit price, with a warning). An all-digit second key (an
// account number) that is one of replacedKeys (those of the list the import
// replaces) only without its leading zeros is taken as written, with a
// warning.
ImportResult ListFromCsv(std::string_view csv, ListTable& table, const std::vector<std::string>& replacedKeys = {});

// The kind of list whose columns the header row names (a column that only
// one of the lists has decides); false when it names none or several.
bool CsvListKind(std::string_view csv, ListKind& kind);

// The second keys of the table's items (account numbers, symbols), in list order.
std::vector<std::string> SecondKeysOfTable(const ListTable& table);
