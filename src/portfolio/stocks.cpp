// SPDX-License-Identifier: MIT
#include "portfolio/stocks.h"

#include <string>

#include "core/date.h"
#include "platform/files.h"
#include "portfolio/list_kinds.h"
#include "settings/settings.h"

StockItem Stocks[TableSlots + 1];
int StockCount = 0;

// A name of the settings record that is no DOS name is no file: nothing is
// read or written under it, and the user is asked as for a missing file.
std::string StockFilePath() {
    std::string name = DosNameOnDisk(Text(Settings.StockFileName));
    return name.empty() ? name : name + Describe(ListKind::Stocks).Extension;
}

void CountStocks() { CountList(ListKind::Stocks); }

void BlankStock(int slot) { BlankRecord(ListKind::Stocks, slot); }

void ClearStocks() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankStock(slot);
}

bool IsStockEndMarker(const StockItem& item) { return Text(item.Symbol) == Describe(ListKind::Stocks).EndMarker; }

bool ReadStockFile() {
    StockCount = 0;
    if (!ReadTableFile(StockFilePath(), Stocks)) return false;
    CountStocks();
    return true;
}

bool CreateStockFile() {
    return WriteTableFile(StockFilePath(), Stocks, ReportFailure, Describe(ListKind::Stocks).PrivateFile);
}

void SaveStocks() { WriteTableFile(StockFilePath(), Stocks, StopOnFailure, Describe(ListKind::Stocks).PrivateFile); }

void RevalueStock(int slot) {
    StockItem& stock = Stocks[slot];
    stock.Value = stock.Price * stock.Shares;
    stock.PriceYear = Today.Year;
    stock.PriceMonth = Today.Month;
    stock.PriceDay = Today.Day;
}
