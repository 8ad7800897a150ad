// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

// The list screens' state, kept from one visit to the next for the whole run.
extern ListScreenState ListScreen;

void MainMenu();   // returns on F10
void PaintMainMenu();
