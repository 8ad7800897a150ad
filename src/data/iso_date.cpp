// SPDX-License-Identifier: MIT
#include "data/iso_date.h"

#include <cstdio>

namespace {

// Converts between DosDate and YYYY-MM-DD text. Reading checks the shape first, then the digits,
// then the calendar, and the helpers rely on that order: none of them checks its own bounds.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be known to be 1 to 12, since it indexes the table.
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool DigitsAt(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}   // namespace

std::string IsoDateText(DosDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.Year, date.Month, date.Day);
    return text;
}

bool ReadIsoDate(std::string_view text, DosDate& date) {
    int year = 0, month = 0, day = 0;
    bool valid = text.size() == 10 && text[4] == '-' && text[7] == '-' && DigitsAt(text, 0, 4, year) &&
                 DigitsAt(text, 5, 2, month) && DigitsAt(text, 8, 2, day) && year >= 1 && month >= 1 &&
                 month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    if (!valid) return false;
    // Reached only by a valid date, so a refused text such as 2023-02-29 leaves the caller's date
    // unchanged.
    date = {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
    return true;
}
