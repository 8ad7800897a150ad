// SPDX-License-Identifier: MIT
// Typing into the columns of the list screens.
#pragma once
#include "screens/list_state.h"

void FieldEntry(ListScreenState& state);
void CommitField(ListScreenState& state);       // stores the entry into the field under the cursor and redraws
void StoreField(ListScreenState& state);        // the store alone: parsing, recomputing, spreading
void SpreadFundQuote(ListScreenState& state);   // the current account's price or yield to its whole fund
