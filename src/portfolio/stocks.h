// SPDX-License-Identifier: MIT
// The stocks and options: a fixed table of 80 slots and the stock file that
// stores it whole (StockFileName + ".STK", 80 records of 60 bytes).
#pragma once
#include <cstdint>
#include "portfolio/accounts.h"
#include "core/pstring.h"
#include "core/real48.h"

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

// Reading, writing and blanking go by ListKind::Stocks (portfolio/table_file.h); a
// blank item is dated Today.
void RevalueStock(int slot);   // value = price times shares, the price dated Today
