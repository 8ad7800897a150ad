// SPDX-License-Identifier: MIT
// What the environment asks of the program beyond the device variables.
#pragma once

// NO_COLOR set and not empty: the user wants no colours on any screen.
bool NoColourRequested();

// KALVANO_KEEP_EDITS=at-end, a test seam: unsaved edits are kept only when the
// program ends, not as they are typed (a benchmark compares the two).
bool EditsKeptOnlyAtEnd();
