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
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        char32_t codePoint = 0;
        int length = DecodeUtf8(text.substr(at), codePoint);
        if (length == 0) {
            reason = "not valid UTF-8";
            return false;
        }
        at += static_cast<size_t>(length);
        int byte = UnicodeToCp437(codePoint);
        if (byte < 0) {
            reason = "the character " + CodePointName(codePoint) + " is not in code page 437";
            return false;
        }
        result.push_back(static_cast<char>(byte));
    }
    bytes = result;
    return true;
}
