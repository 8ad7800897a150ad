// SPDX-License-Identifier: MIT
// The command keys of the list screens with the call state, and the
// navigation over the list.
#pragma once
#include "screens/list_state.h"

void ListCommand(ListScreenState& state, int key);
void MoveUp(ListScreenState& state);
void MoveDown(ListScreenState& state);
void PageUp(ListScreenState& state);
void PageDown(ListScreenState& state);
// The extended keys the list screens act on (the rest are ignored or beeped at).
bool IsListKey(int code);
