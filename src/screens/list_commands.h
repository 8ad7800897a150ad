// SPDX-License-Identifier: MIT
// The command keys of the list screens: one table a screen mode, from which
// the legend and the test for a key of the list are read, and the painting
// that follows a command.
#pragma once
#include "screens/command_table.h"
#include "screens/list_state.h"
#include "ui/screen_kit.h"

// Runs the key's command of the mode shown and paints what it changed, then
// the total; a key of no command does nothing. False when the key leaves the screen.
bool ListCommand(ListScreenState& state, KeyPress key);
// Whether the key is one of the mode's commands.
bool IsListKey(const ListScreenState& state, KeyPress key);
// What the screen's loop paints after a command that did its work, from the
// state before it to the state it left.
void PaintAfterCommand(ListScreenState& state, const ListScreenState& before, AfterCommand after);
void PaintLegendOfScreen(const ListScreenState& state);   // the legend of the mode shown
