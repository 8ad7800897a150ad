// SPDX-License-Identifier: MIT
// Numbers written for other programs: every digit a stored Real48 needs, and
// nothing more, so that reading the text back gives the same stored number.
#pragma once
#include <string>
#include "core/real48.h"

// The shortest plain decimal (digits, an optional point, no exponent; a leading
// minus when negative) that reads back as the same Real48. Zero is "0".
std::string ExactDecimal(Real48 value);

// The places after the point in ExactDecimal(value).
int ExactPlaces(Real48 value);
