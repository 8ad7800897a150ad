// SPDX-License-Identifier: MIT
#include "portfolio/stocks.h"

#include <cstring>
#include <string>

#include "core/date.h"
#include "platform/files.h"
#include "settings/settings.h"

StockItem Stocks[TableSlots + 1];
int StockCount = 0;

// A name of the settings record that is no DOS name is no file: nothing is
// read or written under it, and the user is asked as for a missing file.
std::string StockFilePath() {
    std::string name = DosNameOnDisk(Text(Settings.StockFileName));
    return name.empty() ? name : name + ".STK";
}

void CountStocks() { StockCount = CountBeforeEndMarker(Stocks, IsStockEndMarker); }

DosDate PriceDate(const StockItem& item) { return {item.PriceYear, item.PriceMonth, item.PriceDay}; }

void SetPriceDate(StockItem& item, DosDate date) {
    item.PriceYear = date.Year;
    item.PriceMonth = date.Month;
    item.PriceDay = date.Day;
}

void BlankStock(int slot) {
    StockItem& item = Stocks[slot];
    std::memset(&item, 0, sizeof item);
    item.Kind = 0;
    Assign(item.Symbol, "@@@");
    Assign(item.Name, "Insert name here    ");
    SetPriceDate(item, Today);
}

void ClearStocks() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankStock(slot);
}

bool IsStockEndMarker(const StockItem& item) { return Text(item.Symbol) == "@@@"; }

bool ReadStockFile() {
    StockCount = 0;
    if (!ReadTableFile(StockFilePath(), Stocks)) return false;
    CountStocks();
    return true;
}

bool CreateStockFile() { return WriteTableFile(StockFilePath(), Stocks, ReportFailure, false); }

void SaveStocks() { WriteTableFile(StockFilePath(), Stocks, StopOnFailure, false); }
