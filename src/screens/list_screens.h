// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

// Each runs its screen until F10, then hangs up and saves the list.
void RunAccountScreen(ListScreenState& state);
void RunStockScreen(ListScreenState& state);
