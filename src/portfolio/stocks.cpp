#include "portfolio/stocks.h"

#include <cstring>
#include <string>

#include "core/date.h"
#include "platform/files.h"
#include "settings/settings.h"

StockItem Stocks[TableSlots + 1];
int StockCount = 0;

std::string StockFilePath() { return Text(Settings.StockFileName) + ".STK"; }

void BlankStock(int slot) {
    StockItem& item = Stocks[slot];
    std::memset(&item, 0, sizeof item);
    item.Kind = 0;
    Assign(item.Symbol, "@@@");
    Assign(item.Name, "Insert name here    ");
    item.PriceYear = Today.Year;
    item.PriceMonth = Today.Month;
    item.PriceDay = Today.Day;
}

void ClearStocks() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankStock(slot);
}

bool IsStockEndMarker(const StockItem& item) { return Text(item.Symbol) == "@@@"; }

bool ReadStockFile() {
    StockCount = 0;
    if (!ReadTableFile(StockFilePath(), Stocks)) return false;
    StockCount = CountBeforeEndMarker(Stocks, IsStockEndMarker);
    return true;
}

bool CreateStockFile() { return WriteTableFile(StockFilePath(), Stocks, ReportFailure, false); }

void SaveStocks() { WriteTableFile(StockFilePath(), Stocks, StopOnFailure, false); }
