// SPDX-License-Identifier: MIT
// The columns of a list as a spreadsheet sees it: one per field of the record,
// in record order, named as the fields are. Each column reads its field of an
// item as UTF-8 text and stores such a text back, checked as the screens check
// what is typed into the field.
#pragma once
#include <string>
#include <string_view>

#include "data/list_file.h"

struct ListColumn {
    const char* Name;
    bool Secret;   // the security code: written only when asked for
    // The cell of the item in that slot of the table.
    std::string (*Cell)(int slot);
    // Stores a cell into the item; false, with the reason, when the cell is not
    // a value the field can take.
    bool (*Store)(int slot, std::string_view cell, std::string& reason);
};

struct ListColumns {
    const ListColumn* Columns;
    int Count;
};

ListColumns ColumnsOf(ListKind kind);
