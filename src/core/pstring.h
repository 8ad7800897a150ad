// SPDX-License-Identifier: MIT
// A text with a length byte and a declared maximum N, stored as N + 1 bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int N>
struct PString {
    uint8_t Length;
    char Chars[N];
};

// The text; a damaged length byte beyond the field reads as the field's maximum.
template <int N>
std::string Text(const PString<N>& s) {
    return std::string(s.Chars, std::min<int>(s.Length, N));
}

// Keeps the first N characters; the bytes after the text are zeroed.
template <int N>
void Assign(PString<N>& s, std::string_view text) {
    size_t n = std::min<size_t>(text.size(), N);
    s.Length = static_cast<uint8_t>(n);
    std::memset(s.Chars, 0, N);
    std::memcpy(s.Chars, text.data(), n);
}
