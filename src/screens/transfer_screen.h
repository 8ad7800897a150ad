// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

// Takes the list state by reference and works on the caller's own.
void RunTransferScreen(ListScreenState& state);
void PaintTransferLegend();
