// SPDX-License-Identifier: MIT
// Real48 fed any bytes: six bytes decode and encode back to themselves, fixed
// point text of any width and decimals reads back as a number (exactly the
// value with enough decimals), the four operations on any two values, and the
// decimal reader fed any text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/real48.h"

namespace {

constexpr int ExactDecimals = 60;   // more places than the smallest value's shortest form needs

Real48 Take(const uint8_t* data) {
    Real48 value;
    std::memcpy(value.Bytes, data, sizeof value.Bytes);
    return value;
}

bool SameBytes(Real48 a, Real48 b) { return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0; }

void CheckDecodeEncode(Real48 value) {
    Real48 back = Real48Zero();
    if (!DoubleToReal48(Real48ToDouble(value), back)) __builtin_trap();
    if (IsZero(value) ? !IsZero(back) : !SameBytes(back, value)) __builtin_trap();
}

void CheckFixedText(Real48 value, int width, int decimals) {
    std::string text = FormatFixed(value, width, decimals);
    if (static_cast<int>(text.size()) < width) __builtin_trap();
    Real48 read;
    if (!DecimalToReal48(text, read)) __builtin_trap();
    std::string exact = FormatFixed(value, 0, ExactDecimals);
    if (!DecimalToReal48(exact, read) || !(read == value)) __builtin_trap();
}

void CheckOperations(Real48 a, Real48 b) {
    if (!(a + b == b + a) || !(a * b == b * a)) __builtin_trap();
    if (!IsZero(a - a)) __builtin_trap();
    if (!IsZero(a / Real48Zero())) __builtin_trap();
    Real48 results[] = {a + b, a - b, a * b, a / b};
    for (Real48 r : results) CheckDecodeEncode(r);
}

void CheckDecimalText(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Real48 value;
    if (!DecimalToReal48(text, value)) return;
    CheckDecodeEncode(value);
    Real48 again;
    if (!DecimalToReal48(FormatFixed(value, 0, ExactDecimals), again) || !(again == value)) __builtin_trap();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t mode = data[0] % 3;
    data += 1;
    size -= 1;
    if (mode == 0 && size >= 8) {
        Real48 value = Take(data);
        CheckDecodeEncode(value);
        CheckFixedText(value, data[6] % 24, data[7] % 16);
    } else if (mode == 1 && size >= 12) {
        CheckOperations(Take(data), Take(data + 6));
    } else if (mode == 2) {
        CheckDecimalText(data, size);
    }
    return 0;
}
