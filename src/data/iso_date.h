// SPDX-License-Identifier: MIT
// kalvano-data's dates: YYYY-MM-DD, the form of the CSV Date column, of
// --date and of the journals (the screens write month/day/yy instead).
#pragma once
#include <string>
#include <string_view>

#include "platform/clock.h"

std::string IsoDateText(DosDate date);

// Exactly four digits, "-", two digits, "-", two digits, naming a day of the
// calendar (February 29 only in a leap year); false for anything else.
bool ReadIsoDate(std::string_view text, DosDate& date);
