// SPDX-License-Identifier: MIT
// The columns of a list as a spreadsheet sees it: one per field of the record,
// in record order, named as the fields of the list's description are. Each
// column reads its field of an item as UTF-8 text and stores such a text back,
// checked as the screens check what is typed into the field.
#pragma once
#include <string>
#include <string_view>

#include "data/list_file.h"

// The security code is written only when asked for.
bool IsSecretColumn(const ListField& field);
// The cell of the item in that slot of the table.
std::string CellOf(const ListTable& table, int slot, const ListField& field);
// Stores a cell into the item; false, with the reason, when the cell is not a
// value the field can take.
bool StoreCell(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason);
