// SPDX-License-Identifier: MIT
// The date of the run: the system date as the last LoadAll read it. Blank stock
// items are dated with it, and the screens and reports show it. DosDate is the
// program's one date type: the run's, a stock's price date, kalvano-data's.
#pragma once
#include <string>

#include "platform/clock.h"

extern DosDate Today;

// A date as the screens and reports show it: month/day/yy, the year's last two
// digits with a leading zero ("12/22/26", "1/5/05"); the files keep the full year.
std::string DateText(DosDate date);
