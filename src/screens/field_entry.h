// SPDX-License-Identifier: MIT
// Typing into the columns of the list screens.
#pragma once
#include <optional>
#include <string>

#include "screens/list_state.h"
#include "ui/screen_kit.h"

// How a turn of field entry ended: an entry typed and stored or refused (its row is to be drawn
// anew, the box with it), and the command key it hands to the screen's loop.
struct EntryEnd {
    bool Typed = false;
    std::optional<KeyPress> Command;
};

// Reads one key in field mode, and the entry it opens until Enter or an arrow.
EntryEnd FieldEntry(ListScreenState& state);
// The entry into the field under the cursor: parsing, recomputing, spreading.
void StoreField(ListScreenState& state, const std::string& entry);
void SpreadFundQuote(ListScreenState& state);   // the current account's price or yield to its whole fund
