// SPDX-License-Identifier: MIT
// What the environment asks of the program beyond the device variables.
#pragma once

// NO_COLOR set and not empty: the user wants no colours on any screen.
bool NoColourRequested();
