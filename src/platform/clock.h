#pragma once
#include <cstdint>

struct DosDate {
    uint16_t Year;   // four digits
    uint16_t Month;  // 1 to 12
    uint16_t Day;    // 1 to 31
};

DosDate SystemDate();            // local time, or the fixed date a test set
void SetFixedDate(DosDate date); // tests: SystemDate returns this from now on
