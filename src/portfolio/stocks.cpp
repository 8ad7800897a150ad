// SPDX-License-Identifier: MIT
#include "portfolio/stocks.h"

#include "core/date.h"

// Holds the stock table and its count, and recomputes one slot's value, dating its price Today.
StockItem Stocks[TableSlots + 1];
int StockCount = 0;

void RevalueStock(int slot) {
    StockItem& stock = Stocks[slot];
    stock.Value = stock.Price * stock.Shares;
    stock.PriceYear = Today.Year;
    stock.PriceMonth = Today.Month;
    stock.PriceDay = Today.Day;
}
