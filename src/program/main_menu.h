// SPDX-License-Identifier: MIT
#pragma once
#include "portfolio/list_table.h"
#include "screens/list_state.h"

// Returns on F10. The list screens' state lives in the menu for the whole
// run, so a screen opens where the last visit left its item.
void MainMenu(PortfolioLists& lists);
// The same with the list screens' state given, as a test starts it.
void RunMainMenu(PortfolioLists& lists, ListScreenState& listScreen);
void PaintMainMenu();
