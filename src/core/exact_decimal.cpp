// SPDX-License-Identifier: MIT
#include "core/exact_decimal.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// The fewest significant digits whose scientific form reads back as value, and
// the decimal exponent of that form. 17 digits give the double itself, which
// is the value exactly.
void ShortestScientific(Real48 value, int& digits, int& exponent) {
    double exact = Real48ToDouble(value);
    char text[40];
    for (digits = 1; digits <= 17; ++digits) {
        char* end = std::to_chars(text, text + sizeof text, exact, std::chars_format::scientific, digits - 1).ptr;
        std::string form(text, end);
        Real48 back;
        if (digits == 17 || (DecimalToReal48(form, back) && back == value)) {
            exponent = std::atoi(form.c_str() + form.find('e') + 1);
            return;
        }
    }
}

}   // namespace

int ExactPlaces(Real48 value) {
    if (IsZero(value)) return 0;
    int digits = 0;
    int exponent = 0;
    ShortestScientific(value, digits, exponent);
    int places = digits - 1 - exponent;
    return places > 0 ? places : 0;
}

std::string ExactDecimal(Real48 value) {
    // Rounding the shortest form to its own places changes nothing.
    return FormatFixed(value, 0, ExactPlaces(value));
}
