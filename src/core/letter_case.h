// SPDX-License-Identifier: MIT
// Names taken in either letter case: the columns of a CSV header, the items
// of a history, the program's own file names (copied from a DOS disk they
// may be upper case).
#pragma once
#include <string_view>

// The texts are alike but for the case of ASCII letters ("Shares", "SHARES").
bool SameInAnyCase(std::string_view a, std::string_view b);
