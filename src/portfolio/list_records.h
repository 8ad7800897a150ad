// SPDX-License-Identifier: MIT
// The records of the program's two lists as their structs, for what reads an
// account or a stock whole (the requests, the transfer): the item in a slot
// (1 to 80) of the list's table.
#pragma once
#include "portfolio/accounts.h"
#include "portfolio/list_table.h"
#include "portfolio/stocks.h"

FundAccount& AccountAt(ListTable& accounts, int slot);
const FundAccount& AccountAt(const ListTable& accounts, int slot);
StockItem& StockAt(ListTable& stocks, int slot);
const StockItem& StockAt(const ListTable& stocks, int slot);
