// SPDX-License-Identifier: MIT
// The numbers typed into the list screens' number columns, and read from the
// number cells of an imported list.
#pragma once
#include <string_view>
#include "core/real48.h"

// Reads the whole entry as a number: leading blanks, an optional sign, one or
// more digits, optionally a point and one or more digits, optionally E or e and
// an optionally signed whole exponent, and nothing after. False (result left
// alone) when the entry is not of that form or lies beyond Real48's range.
bool ParseTypedNumber(std::string_view text, Real48& result);
// The form alone, whatever the magnitude: true for "1E99", which ParseTypedNumber
// refuses as beyond the range.
bool HasTypedNumberForm(std::string_view text);
// True when the whole text reads as a decimal integer: leading blanks, then an
// optional sign, then one or more digits and nothing else.
bool IsWholeNumber(std::string_view text);
