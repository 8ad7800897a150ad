// SPDX-License-Identifier: MIT
// The stocks and options: a fixed table of 80 slots and the stock file that
// stores it whole (StockFileName + ".STK", 80 records of 60 bytes).
#pragma once
#include <cstdint>
#include "core/pstring.h"
#include "core/real48.h"
#include "portfolio/list_slots.h"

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

// Reading, writing and blanking go by the stock list's description
// (portfolio/list_table.h): a blank item is dated Today, an item revalued
// dates its price Today. portfolio/list_records.h gives an item of its table.
