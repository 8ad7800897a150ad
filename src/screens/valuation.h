// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

// The total of the list shown, into the state's PortfolioTotal.
void ComputeTotal(ListScreenState& state);
