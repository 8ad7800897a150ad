// SPDX-License-Identifier: MIT
#include "data/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace {

struct Utf8Lead {
    uint8_t Mask;      // the bits of the lead byte that carry the code point
    uint8_t Pattern;   // what the other bits hold
    int Length;        // bytes of the whole sequence
    char32_t Least;    // the smallest code point of that length (shorter is overlong)
};

constexpr Utf8Lead Utf8Leads[] = {
    {0x7F, 0x00, 1, 0x0},
    {0x1F, 0xC0, 2, 0x80},
    {0x0F, 0xE0, 3, 0x800},
    {0x07, 0xF0, 4, 0x10000},
};

// One code point from text at `at`, which moves past it; false on a byte
// sequence that is not UTF-8.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& codePoint) {
    uint8_t lead = static_cast<uint8_t>(text[at]);
    for (const Utf8Lead& form : Utf8Leads) {
        if ((lead & ~form.Mask) != form.Pattern) continue;
        if (at + form.Length > text.size()) return false;
        char32_t value = lead & form.Mask;
        for (int i = 1; i < form.Length; ++i) {
            uint8_t next = static_cast<uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < form.Least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        at += form.Length;
        codePoint = value;
        return true;
    }
    return false;
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

}   // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        char out[4];
        text.append(out, EncodeUtf8(Cp437ToUnicode[static_cast<uint8_t>(byte)], out));
    }
    return text;
}

bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& reason) {
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        char32_t codePoint = 0;
        if (!DecodeUtf8(text, at, codePoint)) {
            reason = "not valid UTF-8";
            return false;
        }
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
