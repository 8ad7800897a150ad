// SPDX-License-Identifier: MIT
// Adding, deleting and moving the items of the lists. Each changes the list and
// the state; the screen's loop paints the change. False when refused: it beeped.
#pragma once
#include "screens/list_state.h"

bool AddItem(ListScreenState& state);
bool DeleteItem(ListScreenState& state);
bool MoveItemUp(ListScreenState& state);
bool MoveItemDown(ListScreenState& state);
