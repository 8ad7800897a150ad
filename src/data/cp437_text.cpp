// SPDX-License-Identifier: MIT
#include "data/cp437_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace {

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

}   // namespace

bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& reason) {
    // The copy serves as the output buffer. A character takes one byte in code page 437 and one to
    // four in UTF-8, so the text's own size is enough; length then tells how much to keep.
    std::string result(text);
    size_t length = 0;
    Utf8Fault fault;
    if (!ConvertUtf8ToCp437(text, result.data(), length, Utf8Faults::Refuse, fault)) {
        // The code point is named just when the text was valid UTF-8 but had no counterpart.
        reason = fault.NotUtf8 ? "not valid UTF-8"
                               : "the character " + CodePointName(fault.CodePoint) + " is not in code page 437";
        return false;
    }
    result.resize(length);
    bytes = result;
    return true;
}
