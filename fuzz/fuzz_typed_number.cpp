// SPDX-License-Identifier: MIT
// The number grammar of the list screens fed any text: a typed quantity that
// is taken reads back the same from the text the screen shows for it, one not
// taken leaves the field alone, and every short whole number (the fund and
// account fields' test) is a quantity too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "core/typed_number.h"

namespace {

constexpr int ShownDecimals = 60;   // enough places for every value exactly
constexpr size_t SafeDigits = 30;   // a whole number this long is within range

bool OnlyNumberCharacters(std::string_view text) {
    for (char c : text)
        if (std::strchr("0123456789+-.eE ", c) == nullptr || c == '\0') return false;
    return true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const Real48 untouched = {{0x81, 1, 2, 3, 4, 5}};
    Real48 value = untouched;
    bool taken = ParseTypedNumber(text, value);
    if (!taken && std::memcmp(value.Bytes, untouched.Bytes, sizeof value.Bytes) != 0) __builtin_trap();
    if (taken) {
        if (!OnlyNumberCharacters(text)) __builtin_trap();
        Real48 again;
        if (!ParseTypedNumber(FormatFixed(value, 0, ShownDecimals), again) || !(again == value)) __builtin_trap();
    }
    if (IsWholeNumber(text) && text.size() <= SafeDigits && !taken) __builtin_trap();
    return 0;
}
