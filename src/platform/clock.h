// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct DosDate {
    uint16_t Year;    // four digits
    uint16_t Month;   // 1 to 12
    uint16_t Day;     // 1 to 31
};

// Local time, or the fixed date a test set; end-to-end tests set it for the
// whole program through KALVANO_TODAY=YYYY-MM-DD (a test seam, not a setting).
DosDate SystemDate();
void SetFixedDate(DosDate date);   // tests: SystemDate returns this from now on
// A date written YYYY-MM-DD (four digits, "-", two digits, "-", two digits,
// a day the month has); false for anything else. kalvano-data's dates and the
// history's are written so; the screens write month/day/yy (core/date.h).
bool ReadIsoDate(std::string_view text, DosDate& date);
std::string IsoDateText(DosDate date);

// Milliseconds of a clock that never goes back (for waits and time-outs).
long MonotonicMs();

// Sleeps that long, again after an interruption; no key is read meanwhile
// (terminal.h has the pause that reads them).
void SleepQuietly(int ms);
// Writes all the bytes, again after an interruption; false when the descriptor
// took no more. Safe inside a signal handler (only write(2)).
bool WriteWhole(int fd, const char* bytes, size_t length);
