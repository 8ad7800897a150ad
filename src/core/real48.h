// SPDX-License-Identifier: MIT
// The 6-byte real of every quantity in memory and in the files: byte 0 the
// exponent biased by 129 (0 means zero), bytes 1 to 5 a 39-bit fraction, lowest
// byte first, and the sign in bit 7 of byte 5. A Real48 always holds a value of
// that grid: every sum, difference, product and quotient is rounded to 39
// fraction bits, to nearest, ties to even.
#pragma once
#include <cstdint>
#include <string>

struct Real48 {
    uint8_t Bytes[6];
};

Real48 Real48Zero();
bool IsZero(Real48 value);
double Real48ToDouble(Real48 value);   // exact
// Rounds to the grid. Magnitudes beyond the format give false (and leave result).
bool DoubleToReal48(double value, Real48& result);
Real48 Real48FromDouble(double value);   // as above; out of range saturates
// Reads a decimal number text (an optional sign, digits with an optional point,
// an optional exponent, blanks around it; the same in every locale) rounded to
// the grid once; false when it is no number or beyond the format's range.
bool DecimalToReal48(const std::string& text, Real48& result);

Real48 operator+(Real48 a, Real48 b);
Real48 operator-(Real48 a, Real48 b);
Real48 operator*(Real48 a, Real48 b);
Real48 operator/(Real48 a, Real48 b);   // division by zero gives zero
bool operator==(Real48 a, Real48 b);    // by value: every zero is equal

// Fixed point: the value's shortest decimal form that reads back as the same
// Real48, rounded half away from zero to the decimals (no point when 0), a
// leading minus when negative (also when it rounds to zero), right-aligned in
// width, wider when it must be.
std::string FormatFixed(Real48 value, int width, int decimals);
