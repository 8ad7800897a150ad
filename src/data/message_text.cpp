// SPDX-License-Identifier: MIT
#include "data/message_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The cast to unsigned char keeps bytes from 0x80 up from giving a negative index into Digits;
// 0x1B comes out as \x1B, high half first.
void AppendEscaped(std::string& out, std::string_view bytes) {
    constexpr char Digits[] = "0123456789ABCDEF";
    for (char byte : bytes) {
        unsigned char b = static_cast<unsigned char>(byte);
        out += "\\x";
        out += Digits[b >> 4];
        out += Digits[b & 0x0F];
    }
}

}   // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        int length = DecodeUtf8(text.substr(at), c);
        // Where nothing decodes, one byte is taken, so the loop moves on and decoding resumes at
        // the next byte.
        size_t taken = length > 0 ? static_cast<size_t>(length) : 1;
        // A control character is escaped byte by byte: U+0085, stored as C2 85, becomes \xC2\x85.
        if (length == 0 || IsControl(c))
            AppendEscaped(out, text.substr(at, taken));
        else
            out.append(text.substr(at, taken));
        at += taken;
    }
    return out;
}

void WriteMessageLine(std::string_view line) {
    // The newline is added after escaping, which would have turned it into \x0A.
    std::string text = PrintableText(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void WriteMessage(std::string_view message) { WriteMessageLine("kalvano-data: " + std::string(message)); }
