// SPDX-License-Identifier: MIT
// The lists' unsaved edits kept from an earlier run (portfolio/list_life.h
// keeps them), offered back at the next start.
#pragma once
#include "portfolio/list_table.h"

// Before the title: for each list with kept edits, asks whether to restore
// them. Y loads them as unsaved edits (the .save stays until the list's own
// save), N removes the kept file, any other answer asks again; a damaged one
// is reported and set aside.
void OfferKeptEdits(PortfolioLists& lists);
