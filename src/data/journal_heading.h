// SPDX-License-Identifier: MIT
// What both journals say at their top.
#pragma once
#include <string>
#include <vector>

#include "data/holdings.h"
#include "platform/clock.h"
#include "data/list_file.h"

// The comment lines (without the comment sign) that open a journal: for each
// list which list of which file, the date of the prices, the list screen's
// total.
std::vector<std::string> JournalHeading(DosDate date, const Holdings& holdings);
