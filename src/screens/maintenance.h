// SPDX-License-Identifier: MIT
// Adding, deleting and moving the items of the lists.
#pragma once
#include "screens/list_state.h"

void AddItem(ListScreenState& state);
void DeleteItem(ListScreenState& state);
void MoveItemUp(ListScreenState& state);
void MoveItemDown(ListScreenState& state);
