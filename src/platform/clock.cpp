// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

namespace {
bool DateFixed = false;
DosDate FixedDate{};
}   // namespace

DosDate SystemDate() {
    if (DateFixed) return FixedDate;
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return DosDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                   static_cast<uint16_t>(local.tm_mday)};
}

void SetFixedDate(DosDate date) {
    DateFixed = true;
    FixedDate = date;
}

long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void SleepQuietly(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool WriteWhole(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
