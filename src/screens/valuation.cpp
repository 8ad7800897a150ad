// SPDX-License-Identifier: MIT
// The total of the list on screen.
#include "portfolio/list_kinds.h"
#include "screens/list_screen.h"

Real48 PortfolioTotal = Real48Zero();

// Always shares times price: a stored value that differs from it is not summed.
void ComputeTotal() {
    const ListDescription& list = Describe(ShownList());
    PortfolioTotal = Real48Zero();
    for (int i = 1; i <= *list.Count; ++i) PortfolioTotal = PortfolioTotal + list.Worth(i);
}
