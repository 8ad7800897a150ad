// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
struct ClockState {
    bool DateFixed = false;
    DosDate FixedDate{};
};
ClockState Clock;

// Test seam for end-to-end tests, which run the real program on dates of their
// choosing: KALVANO_TODAY=YYYY-MM-DD stands for the system date. Anything that
// is no such date is ignored.
bool DateOfTheEnvironment(DosDate& date) {
    const char* text = std::getenv("KALVANO_TODAY");
    return text != nullptr && ReadIsoDate(text, date);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the table.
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

bool ReadIsoDate(std::string_view text, DosDate& date) {
    int year = 0, month = 0, day = 0;
    // The order of the tests matters: the length comes before any indexing, and the month's range
    // before DaysInMonth. "2023-02-29" fails at the last test, as 29 is more than 28.
    bool valid = text.size() == 10 && text[4] == '-' && text[7] == '-' && DigitsAt(text, 0, 4, year) &&
                 DigitsAt(text, 5, 2, month) && DigitsAt(text, 8, 2, day) && year >= 1 && month >= 1 &&
                 month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    if (!valid) return false;
    date = {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)};
    return true;
}

std::string IsoDateText(DosDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.Year, date.Month, date.Day);
    return text;
}

DosDate SystemDate() {
    if (Clock.DateFixed) return Clock.FixedDate;
    DosDate chosen{};
    if (DateOfTheEnvironment(chosen)) return chosen;
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return DosDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                   static_cast<uint16_t>(local.tm_mday)};
}

void SetFixedDate(DosDate date) {
    Clock.DateFixed = true;
    Clock.FixedDate = date;
}

long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345678901 ns give 12345; only the difference between two readings has a meaning.
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void SleepQuietly(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep leaves the time still to go in t, so an interrupted sleep goes on with the rest
    // and does not start over.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool WriteWhole(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        // A full non-blocking descriptor ends up here too, and part of the bytes may have been
        // written by then.
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
