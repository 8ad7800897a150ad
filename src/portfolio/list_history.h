// SPDX-License-Identifier: MIT
// The history of a list's saves (portfolio/history.h) made from its table.
#pragma once
#include "portfolio/list_kinds.h"

// After a save of the list: what changed since its history's last lines is
// added to the history beside the file, dated Today. Never stops the program.
void KeepListHistory(ListKind kind);
