// SPDX-License-Identifier: MIT
#include "core/real48.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

using Wide = unsigned __int128;

constexpr int FractionBits = 39;
constexpr int MantissaBits = FractionBits + 1;   // with the hidden leading one
constexpr int ExponentBias = 129;
constexpr uint64_t HiddenBit = uint64_t{1} << FractionBits;
constexpr uint64_t FractionMask = HiddenBit - 1;

// A nonzero value taken apart: Mantissa x 2^Exponent, Mantissa in [2^39, 2^40).
struct Unpacked {
    bool Negative;
    uint64_t Mantissa;
    int Exponent;
};

Unpacked Unpack(Real48 value) {
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | value.Bytes[i];
    Unpacked result;
    result.Negative = (value.Bytes[5] & 0x80) != 0;
    result.Mantissa = HiddenBit | (fraction & FractionMask);
    result.Exponent = value.Bytes[0] - ExponentBias - FractionBits;
    return result;
}

// A double's own fields, read from its bits: the maths library's frexp and
// ldexp would make every start load that library for them.
struct DoubleParts {
    uint64_t Mantissa;   // the top bit at 2^52
    int Exponent;        // the magnitude is Mantissa x 2^Exponent
};

DoubleParts SplitMagnitude(double magnitude) {
    constexpr uint64_t FieldMask = (uint64_t{1} << 52) - 1;
    int scale = 0;
    if (magnitude < 0x1p-1022) {   // subnormal: made normal first, exactly
        magnitude *= 0x1p64;
        scale = 64;
    }
    auto bits = std::bit_cast<uint64_t>(magnitude);
    int biased = static_cast<int>(bits >> 52);
    return {(bits & FieldMask) | (uint64_t{1} << 52), biased - 1075 - scale};
}

// 2^exponent, for the exponents of normal doubles.
double PowerOfTwo(int exponent) { return std::bit_cast<double>(static_cast<uint64_t>(exponent + 1023) << 52); }

Real48 Pack(bool negative, int biasedExponent, uint64_t mantissa) {
    Real48 result;
    uint64_t fraction = mantissa & FractionMask;
    result.Bytes[0] = static_cast<uint8_t>(biasedExponent);
    for (int i = 1; i <= 5; ++i) {
        result.Bytes[i] = static_cast<uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (negative) result.Bytes[5] |= 0x80;
    return result;
}

Real48 Largest(bool negative) { return Pack(negative, 255, ~uint64_t{0}); }

int BitLength(Wide x) {
    uint64_t high = static_cast<uint64_t>(x >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    uint64_t low = static_cast<uint64_t>(x);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Rounds the exact value (mantissa, plus a nonzero tail below it when sticky)
// x 2^exponent once to the grid, to nearest, ties to even. Below the smallest
// magnitude it gives zero. Above the largest it gives false, with result the
// largest magnitude of that sign.
bool RoundToGrid(bool negative, Wide mantissa, int exponent, bool sticky, Real48& result) {
    result = Real48Zero();
    if (mantissa == 0) return true;
    int shift = BitLength(mantissa) - MantissaBits;
    if (shift > 0) {
        Wide dropped = mantissa & ((Wide{1} << shift) - 1);
        Wide half = Wide{1} << (shift - 1);
        mantissa >>= shift;
        exponent += shift;
        bool tie = dropped == half && !sticky;
        bool above = dropped > half || (dropped == half && sticky);
        if (above || (tie && (mantissa & 1))) {
            ++mantissa;
            if (mantissa >> MantissaBits) {
                mantissa >>= 1;
                ++exponent;
            }
        }
    } else {
        mantissa <<= -shift;
        exponent += shift;
    }
    int biased = exponent + FractionBits + ExponentBias;
    if (biased > 255) {
        result = Largest(negative);
        return false;
    }
    if (biased >= 1) result = Pack(negative, biased, static_cast<uint64_t>(mantissa));
    return true;
}

// Arithmetic saturates on overflow: a product of huge numbers is better served
// by the largest magnitude than by a stopped program that loses what was typed.
Real48 RoundAndPack(bool negative, Wide mantissa, int exponent, bool sticky = false) {
    Real48 result;
    RoundToGrid(negative, mantissa, exponent, sticky, result);
    return result;
}

bool MagnitudeBelow(const Unpacked& a, const Unpacked& b) {
    return a.Exponent < b.Exponent || (a.Exponent == b.Exponent && a.Mantissa < b.Mantissa);
}

Real48 Add(Unpacked a, Unpacked b) {
    if (MagnitudeBelow(a, b)) std::swap(a, b);
    int distance = a.Exponent - b.Exponent;
    // b is then under a quarter of a's last place, even where a is a power of
    // two and the places below it are half as wide: a is the rounded result.
    if (distance > MantissaBits + 1) return Pack(a.Negative, a.Exponent + FractionBits + ExponentBias, a.Mantissa);
    Wide big = Wide{a.Mantissa} << distance;
    Wide sum = a.Negative == b.Negative ? big + b.Mantissa : big - b.Mantissa;
    return RoundAndPack(a.Negative, sum, b.Exponent);
}

Real48 Negated(Real48 value) {
    value.Bytes[5] ^= 0x80;
    return value;
}

// A decimal number: 0.Digits x 10^PointAfter, Digits without leading zeros
// (empty for zero).
struct Decimal {
    bool Negative;
    std::string Digits;
    int PointAfter;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with an optional point, an optional exponent: the
// decimal forms that strtod takes, read the same whatever the locale.
bool ParseDecimal(std::string_view text, Decimal& number) {
    number = Decimal{false, "", 0};
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) number.Negative = text[i++] == '-';
    int integerDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++integerDigits) number.Digits += text[i];
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i) number.Digits += text[i];
    if (number.Digits.empty()) return false;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        bool negative = false;
        if (++i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        if (i == n || !IsDigit(text[i])) return false;
        for (; i < n && IsDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    if (i != n) return false;
    size_t leadingZeros = std::min(number.Digits.find_first_not_of('0'), number.Digits.size());
    number.Digits.erase(0, leadingZeros);
    number.PointAfter = static_cast<int>(integerDigits - static_cast<long>(leadingZeros) + exponent);
    return true;
}

// Compares the magnitudes of two nonzero numbers: below 0, 0 or above 0.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
    if (a.PointAfter != b.PointAfter) return a.PointAfter < b.PointAfter ? -1 : 1;
    size_t length = std::max(a.Digits.size(), b.Digits.size());
    for (size_t i = 0; i < length; ++i) {
        char x = i < a.Digits.size() ? a.Digits[i] : '0';
        char y = i < b.Digits.size() ? b.Digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Every digit of a double: it has at most 767 significant ones.
Decimal ExactDecimal(double value) {
    char text[800];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 770).ptr;
    Decimal number;
    ParseDecimal(std::string_view(text, end - text), number);
    return number;
}

// A double exactly halfway between two neighbours of the grid: its 13 bits
// below the grid's last place are a one and twelve zeros.
bool HalfwayOnGrid(double value) {
    if (value == 0.0) return false;
    uint64_t mantissa = SplitMagnitude(std::fabs(value)).Mantissa;
    constexpr int Below = 53 - MantissaBits;
    return (mantissa & ((uint64_t{1} << Below) - 1)) == uint64_t{1} << (Below - 1);
}

// The double one step further from zero (or nearer to it) than a finite
// non-zero value: the magnitude is the low 63 bits of its pattern.
double NextMagnitude(double value, bool larger) {
    auto bits = std::bit_cast<uint64_t>(value);
    return std::bit_cast<double>(larger ? bits + 1 : bits - 1);
}

bool ReadDecimal(std::string_view text, Real48& result) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    Decimal number;
    if (!ParseDecimal(text, number)) return false;
    // The format holds magnitudes from about 2.9e-39 to 1.7e38.
    if (number.Digits.empty() || number.PointAfter < -60) {
        result = Real48Zero();
        return true;
    }
    if (number.PointAfter > 60) return false;
    if (text[0] == '+') text.remove_prefix(1);
    double nearest = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), nearest).ec != std::errc()) return false;
    // Reading to the nearest double and then to the grid rounds twice; that
    // only matters when the double lands halfway, and then the exact digits
    // tell on which side of it the text lies.
    if (HalfwayOnGrid(nearest)) {
        int side = CompareMagnitude(number, ExactDecimal(nearest));
        if (side != 0) nearest = NextMagnitude(nearest, side > 0);
    }
    return DoubleToReal48(nearest, result);
}

Decimal ShortestDecimal(Real48 value) {
    double exact = Real48ToDouble(value);
    char text[40];
    std::string_view form;
    // 17 digits give back the double itself, which is the value.
    for (int digits = 1; digits <= 17; ++digits) {
        char* end = std::to_chars(text, text + sizeof text, exact, std::chars_format::scientific, digits - 1).ptr;
        form = std::string_view(text, end - text);
        Real48 back;
        if (ReadDecimal(form, back) && back == value) break;
    }
    Decimal number;
    ParseDecimal(form, number);
    return number;
}

// The digits of number with exactly `decimals` places after the point, rounded
// half away from zero: the integer part (at least one digit), then the places.
std::string FixedDigits(const Decimal& number, int decimals) {
    int digitCount = static_cast<int>(number.Digits.size());
    int integerCount = number.PointAfter > 0 ? number.PointAfter : 1;
    std::string all;
    // Place 0 is the units, -1 the first place after the point; one place more
    // than asked decides the rounding.
    for (int place = integerCount - 1; place >= -decimals - 1; --place) {
        int index = number.PointAfter - 1 - place;
        all += index >= 0 && index < digitCount ? number.Digits[index] : '0';
    }
    bool carry = all.back() >= '5';
    all.pop_back();
    for (int i = static_cast<int>(all.size()) - 1; carry && i >= 0; --i) {
        carry = all[i] == '9';
        all[i] = carry ? '0' : static_cast<char>(all[i] + 1);
    }
    if (carry) all.insert(all.begin(), '1');
    return all;
}

}   // namespace

Real48 Real48Zero() { return Real48{{0, 0, 0, 0, 0, 0}}; }

bool IsZero(Real48 value) { return value.Bytes[0] == 0; }

double Real48ToDouble(Real48 value) {
    if (IsZero(value)) return 0.0;
    Unpacked parts = Unpack(value);
    double magnitude = static_cast<double>(parts.Mantissa) * PowerOfTwo(parts.Exponent);
    return parts.Negative ? -magnitude : magnitude;
}

// Doubles below the smallest magnitude (2^-128) after rounding become zero:
// nothing the program stores is that small, so nearness to zero or to the
// smallest magnitude does not matter.
bool DoubleToReal48(double value, Real48& result) {
    if (!std::isfinite(value)) return false;
    if (value == 0.0) {
        result = Real48Zero();
        return true;
    }
    DoubleParts parts = SplitMagnitude(std::fabs(value));
    Real48 rounded;
    if (!RoundToGrid(value < 0, parts.Mantissa, parts.Exponent, false, rounded)) return false;
    result = rounded;
    return true;
}

Real48 Real48FromDouble(double value) {
    if (std::isnan(value)) return Real48Zero();
    Real48 result;
    if (!DoubleToReal48(value, result)) result = Largest(value < 0);
    return result;
}

bool DecimalToReal48(const std::string& text, Real48& result) { return ReadDecimal(text, result); }

Real48 operator+(Real48 a, Real48 b) {
    if (IsZero(a)) return IsZero(b) ? Real48Zero() : b;
    if (IsZero(b)) return a;
    return Add(Unpack(a), Unpack(b));
}

Real48 operator-(Real48 a, Real48 b) { return a + Negated(b); }

Real48 operator*(Real48 a, Real48 b) {
    if (IsZero(a) || IsZero(b)) return Real48Zero();
    Unpacked x = Unpack(a), y = Unpack(b);
    return RoundAndPack(x.Negative != y.Negative, Wide{x.Mantissa} * y.Mantissa, x.Exponent + y.Exponent);
}

// The program never divides by zero (a price comes from a value only when there
// are shares); a zero here can only come from a damaged file, and gives zero
// rather than a stopped program.
Real48 operator/(Real48 a, Real48 b) {
    if (IsZero(a) || IsZero(b)) return Real48Zero();
    Unpacked x = Unpack(a), y = Unpack(b);
    constexpr int Extra = 88;   // quotient of at least 88 bits, far beyond 40
    Wide dividend = Wide{x.Mantissa} << Extra;
    Wide quotient = dividend / y.Mantissa;
    bool sticky = dividend % y.Mantissa != 0;
    return RoundAndPack(x.Negative != y.Negative, quotient, x.Exponent - y.Exponent - Extra, sticky);
}

bool operator==(Real48 a, Real48 b) {
    if (IsZero(a) || IsZero(b)) return IsZero(a) && IsZero(b);
    return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

std::string FormatFixed(Real48 value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    Decimal number = IsZero(value) ? Decimal{false, "", 0} : ShortestDecimal(value);
    std::string digits = FixedDigits(number, decimals);
    std::string text;
    // The sign stays when the digits round to zero: -0.004 in 2 decimals is -0.00.
    if (number.Negative) text.push_back('-');
    int integerCount = static_cast<int>(digits.size()) - decimals;
    text.append(digits, 0, integerCount);
    if (decimals > 0) {
        text += '.';
        text.append(digits, integerCount, decimals);
    }
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}
