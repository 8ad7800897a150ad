// SPDX-License-Identifier: MIT
// How many kills a kill test makes: KALVANO_KILLS when it is set to a count
// (the long loops of scripts/kill-test and scripts/edit-kill-test), else the
// suite's own short count.
#pragma once
#include <cstdlib>

inline int KillCount(int suiteCount) {
    const char* chosen = std::getenv("KALVANO_KILLS");
    int kills = chosen ? std::atoi(chosen) : 0;
    return kills > 0 ? kills : suiteCount;
}
