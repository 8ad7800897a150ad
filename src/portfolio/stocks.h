// SPDX-License-Identifier: MIT
// The stocks and options: a fixed table of 80 slots and the stock file that
// stores it whole (StockFileName + ".STK", 80 records of 60 bytes).
#pragma once
#include <cstdint>
#include <string>
#include "portfolio/accounts.h"
#include "core/pstring.h"
#include "core/real48.h"
#include "platform/clock.h"

#pragma pack(push, 1)
struct StockItem {
    uint8_t Kind;        // 0 stock, 1 option
    PString<7> Symbol;   // "@@@" marks an empty slot
    PString<20> Name;
    Real48 Price;
    Real48 RefPrice;
    uint16_t PriceYear;
    uint16_t PriceMonth;
    uint16_t PriceDay;
    Real48 Shares;
    Real48 Value;
};
#pragma pack(pop)
static_assert(sizeof(StockItem) == 60);

// Slots are numbered 1 to 80; slot 0 is not used.
extern StockItem Stocks[TableSlots + 1];
extern int StockCount;

// The price date, kept in the record as its three numbers.
DosDate PriceDate(const StockItem& item);
void SetPriceDate(StockItem& item, DosDate date);

void BlankStock(int slot);   // dated Today
void ClearStocks();
// Counts the list anew from the table (slots before the end marker).
void CountStocks();
// Reads all 80 slots of the stock file and counts the list; false when the file
// cannot be opened (the caller decides whether to create it).
bool ReadStockFile();
// Writes the table as a new stock file; false when the file cannot be created.
bool CreateStockFile();
void SaveStocks();
std::string StockFilePath();                    // StockFileName on disk + ".STK"; empty for no DOS name
bool IsStockEndMarker(const StockItem& item);   // Symbol exactly "@@@"
