// SPDX-License-Identifier: MIT
#include "core/date.h"

DosDate Today{};

std::string DateText(int year, int month, int day) {
    int shortYear = year % 100;
    return std::to_string(month) + "/" + std::to_string(day) + "/" + (shortYear < 10 ? "0" : "") +
           std::to_string(shortYear);
}
