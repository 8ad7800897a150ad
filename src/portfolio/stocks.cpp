#include "portfolio/stocks.h"

#include <cstring>
#include <string>

#include "core/date.h"
#include "platform/files.h"
#include "settings/settings.h"

StockItem Stocks[TableSlots + 1];
int StockCount = 0;

namespace {

constexpr int StockRecordSize = sizeof(StockItem);

// The list ends before the first slot marked "@@@"; without one all 80 are in use.
int CountBeforeEndMarker() {
    for (int slot = 1; slot <= TableSlots; ++slot) {
        if (IsStockEndMarker(Stocks[slot])) return slot - 1;
    }
    return TableSlots;
}

}  // namespace

void CountStocks() { StockCount = CountBeforeEndMarker(); }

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
    DosFile file;
    if (OpenFile(file, StockFilePath(), StockRecordSize, ReportFailure) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) ReadRecord(file, &Stocks[slot], StopOnFailure);
    StockCount = CountBeforeEndMarker();
    OpenFile(file, StockFilePath(), StockRecordSize, StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

bool CreateStockFile() {
    DosFile file;
    if (CreateFile(file, StockFilePath(), StockRecordSize, ReportFailure) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Stocks[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

void SaveStocks() {
    DosFile file;
    CreateFile(file, StockFilePath(), StockRecordSize, StopOnFailure);
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Stocks[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
}
