// SPDX-License-Identifier: MIT
#pragma once
#include "portfolio/list_table.h"
#include "screens/list_state.h"

// The list screens' state, kept from one visit to the next for the whole run.
extern ListScreenState ListScreen;

void MainMenu(PortfolioLists& lists);   // returns on F10
void PaintMainMenu();
