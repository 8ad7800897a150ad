// SPDX-License-Identifier: MIT
// The real program with the SIP line on COM1, for the end-to-end tests: its
// files, its environment, the way to its account screen and its baresip.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "sip_peer.h"
#include "support/e2e.h"

// Default settings (number 1-800-555-0142, S11 70) and one account of fund 012.
std::vector<E2eFile> CallerFiles();

// The line on COM1 with the user's folder; its private folders go into run.
// The sound library named is nowhere: the line needs none of its own.
E2eOptions LineOptions(const UserSipFolder& user, const TempFolder& run);

void OpenAccountScreen(E2eSession& s);

// The line's baresip, once the program has started it; -1 when it did not.
pid_t LineChild(E2eSession& s);

// The log of the line's baresip in its private folder under run; empty when none.
std::string LineLog(const TempFolder& run);
