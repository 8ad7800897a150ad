// SPDX-License-Identifier: MIT
// The total of the list on screen.
#include "portfolio/list_kinds.h"
#include "screens/valuation.h"
#include "screens/list_layout.h"

// Always shares times price: a stored value that differs from it is not summed.
void ComputeTotal(ListScreenState& state) {
    const ListDescription& list = Describe(ShownList(state));
    state.PortfolioTotal = Real48Zero();
    for (int i = 1; i <= *list.Count; ++i) state.PortfolioTotal = state.PortfolioTotal + list.Worth(i);
}
