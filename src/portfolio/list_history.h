// SPDX-License-Identifier: MIT
// The history of a list's saves (portfolio/history.h) made from its table: a
// record an item, of the fields that play its keys, quantity, unit price and
// worth.
#pragma once
#include <vector>

#include "portfolio/history.h"
#include "portfolio/list_table.h"

// The list's items as its history records them (undated).
std::vector<HistoryRecord> ListRecordsNow(const ListTable& table);
// After a save of the list: what changed since its history's last lines is
// added to the history beside the list's file, dated with the day of the save.
// Never stops the program.
void AppendListHistory(ListTable& table);
