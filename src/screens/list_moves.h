// SPDX-License-Identifier: MIT
// Moving over a list screen: the marker up and down, a page on or back, the
// field cursor left and right. Each moves the state only; the screen's loop
// paints the move. False when the move is refused: it beeped.
#pragma once
#include "screens/list_state.h"

bool MoveUp(ListScreenState& state);
bool MoveDown(ListScreenState& state);
bool PageUp(ListScreenState& state);
bool PageDown(ListScreenState& state);
bool FieldCursorLeft(ListScreenState& state);
bool FieldCursorRight(ListScreenState& state);
