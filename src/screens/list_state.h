// SPDX-License-Identifier: MIT
// The state of a list screen (accounts, stocks, or the transfer screen's list),
// one record handed to every function of the list screens that reads or moves
// it. The main menu keeps one for the whole run, so a screen opens where the
// last visit left its item.
#pragma once
#include <cstdint>

#include "core/real48.h"
#include "portfolio/list_table.h"

enum ListScreenMode : uint8_t { AccountMode = 0, TransferMode = 1, StockMode = 2 };
enum CallStates : uint8_t { Idle = 0, Called = 1, InAccount = 2 };

struct ListScreenState {
    PortfolioLists* Lists = nullptr;   // the program's lists, which the screens show and change
    ListScreenMode Mode = AccountMode;
    int CurrentPage = 1;   // 1 to 4
    int CurrentItem = 1;   // 1-based; 0 only after the last item was deleted
    int ShownCount = 0;
    int FieldCursor = 0;   // 0 row mode, 1 to 8 the field
    Real48 PortfolioTotal = Real48Zero();
    CallStates CallState = Idle;
    // A message stands on the legend's first row (a port that failed, a full
    // list): the legend comes back once the next key is read.
    bool LegendCovered = false;
};
