// SPDX-License-Identifier: MIT
#include "core/typed_number.h"

#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The sign is optional, so this returns true with or without one; the result is there to let it
// stand in the && chains of SkipExponent and IsTypedNumber.
bool SkipSign(std::string_view text, size_t& at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    return true;
}

// One or more digits.
bool SkipDigits(std::string_view text, size_t& at) {
    size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
}

bool SkipFraction(std::string_view text, size_t& at) {
    if (at == text.size() || text[at] != '.') return true;
    ++at;
    // A point must have a digit after it: "5." is refused here, and ".5" already fails at the
    // digits before the point.
    return SkipDigits(text, at);
}

bool SkipExponent(std::string_view text, size_t& at) {
    if (at == text.size() || (text[at] != 'E' && text[at] != 'e')) return true;
    ++at;
    return SkipSign(text, at) && SkipDigits(text, at);
}

bool IsTypedNumber(std::string_view text) {
    size_t at = 0;
    // The order of the calls is the order of the form. The last test refuses leftovers: "12 "
    // stops at 2 of 3 characters, so a trailing blank is no number.
    return SkipSign(text, at) && SkipDigits(text, at) && SkipFraction(text, at) && SkipExponent(text, at) &&
           at == text.size();
}

}   // namespace

bool HasTypedNumberForm(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && IsTypedNumber(text.substr(first));
}

bool ParseTypedNumber(std::string_view text, Real48& result) {
    if (!HasTypedNumberForm(text)) return false;
    text.remove_prefix(text.find_first_not_of(' '));
    // The conversion goes to a local so that a number beyond the range leaves result as it was.
    Real48 number;
    if (!DecimalToReal48(std::string(text), number)) return false;
    result = number;
    return true;
}

bool IsWholeNumber(std::string_view text) {
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    SkipSign(text, at);
    return SkipDigits(text, at) && at == text.size();
}
