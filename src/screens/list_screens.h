// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

// Each runs its screen until F10, then hangs up and saves the list.
void RunAccountScreen(ListScreenState& state);
void RunStockScreen(ListScreenState& state);
// One turn of a list screen's loop: a key in row mode, an entry in field mode,
// and the command of the key, each painted. False once the key leaves the screen.
bool RunListStep(ListScreenState& state);
