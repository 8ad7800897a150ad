#include "platform/clock.h"

#include <time.h>

namespace {
bool DateFixed = false;
DosDate FixedDate{};
}  // namespace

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
