// SPDX-License-Identifier: MIT
// The text fields of the lists are code page 437 bytes; other programs read and
// write UTF-8.
#pragma once
#include <string>
#include <string_view>

#include "platform/cp437.h"   // Cp437ToUtf8: the way out

// The code page 437 bytes of a UTF-8 text. False, with the reason, when the
// text is not valid UTF-8 or holds a character that code page 437 has not.
bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& reason);
