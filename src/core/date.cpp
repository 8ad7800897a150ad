// SPDX-License-Identifier: MIT
#include "core/date.h"

// Holds the run's date, zero until set, and formats dates.
DosDate Today{};

std::string DateText(DosDate date) {
    // 2005 leaves 5, hence the "0" put before it.
    int shortYear = date.Year % 100;
    return std::to_string(date.Month) + "/" + std::to_string(date.Day) + "/" + (shortYear < 10 ? "0" : "") +
           std::to_string(shortYear);
}
