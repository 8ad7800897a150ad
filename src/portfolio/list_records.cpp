// SPDX-License-Identifier: MIT
#include "portfolio/list_records.h"

// The records are packed: any byte of the table may start one.
FundAccount& AccountAt(ListTable& accounts, int slot) { return *reinterpret_cast<FundAccount*>(RecordOf(accounts, slot)); }
const FundAccount& AccountAt(const ListTable& accounts, int slot) {
    return *reinterpret_cast<const FundAccount*>(RecordOf(accounts, slot));
}
StockItem& StockAt(ListTable& stocks, int slot) { return *reinterpret_cast<StockItem*>(RecordOf(stocks, slot)); }
const StockItem& StockAt(const ListTable& stocks, int slot) {
    return *reinterpret_cast<const StockItem*>(RecordOf(stocks, slot));
}
