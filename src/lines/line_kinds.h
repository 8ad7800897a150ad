// SPDX-License-Identifier: MIT
// The kinds of line that can stand at a COM port besides a serial device, and
// how a port's setting (KALVANO_COMn) names each. A new kind is a file of its
// own and one row of the table in line_kinds.cpp.
#pragma once
#include <string>
#include <string_view>

#include "lines/line_kind.h"

// The kind a port's setting names, nullptr for a device path; setting is then
// what the kind is told (the folder of "wav:FOLDER").
const LineKind* LineKindOf(std::string_view portSetting, std::string_view& setting);
