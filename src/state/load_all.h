// SPDX-License-Identifier: MIT
// Program-wide state derived by LoadAll, and LoadAll itself.
#pragma once
#include "portfolio/list_table.h"

extern bool SnowCheck;
// Every scheme in its monochrome pair whatever the settings say (the program
// sets it from the environment before the first LoadAll).
extern bool MonochromeForced;

// Loads everything the screens work on, in the fixed order: date, blank tables,
// settings, display flags and dial prefix, fund names, accounts, stocks.
void LoadAll(PortfolioLists& lists);
