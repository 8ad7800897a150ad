// SPDX-License-Identifier: MIT
#include "core/real48.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

// Six bytes written as 12 hex digits, byte 0 (the exponent) first.
Real48 FromHex(const std::string& hex) {
    Real48 value;
    for (int i = 0; i < 6; ++i) value.Bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return value;
}

std::string Hex(Real48 value) {
    char text[13];
    for (int i = 0; i < 6; ++i) std::snprintf(text + 2 * i, 3, "%02X", value.Bytes[i]);
    return text;
}

Real48 FromText(const char* text) {
    Real48 value = Real48Zero();
    EXPECT_TRUE(DecimalToReal48(text, value)) << text;
    return value;
}

const char* const Largest = "FFFFFFFFFF7F";
const char* const LargestNegative = "FFFFFFFFFFFF";
const char* const Smallest = "010000000000";
const char* const One = "810000000000";
const char* const Zero = "000000000000";

TEST(Real48Vectors, DecodeAsTheIndependentDecoderDoesAndEncodeBackToTheSameBytes) {
    std::ifstream file(std::string(KALVANO_SOURCE_DIR) + "/tests/fixtures/real48/vectors.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string hex, decoded;
        ASSERT_TRUE(fields >> hex >> decoded) << line;
        double expected = std::strtod(decoded.c_str(), nullptr);
        Real48 value = FromHex(hex);
        EXPECT_EQ(Real48ToDouble(value), expected) << line;
        Real48 back = FromHex(LargestNegative);
        ASSERT_TRUE(DoubleToReal48(expected, back)) << line;
        if (IsZero(value))
            EXPECT_EQ(Hex(back), Zero) << line;
        else
            EXPECT_EQ(Hex(back), hex) << line;
        ++count;
    }
    EXPECT_GT(count, 300);
}

TEST(Real48Encode, DoublesRoundToTheNearestGridValueTiesToEven) {
    const double Ulp = std::ldexp(1.0, -39);   // the grid's spacing in [1, 2)
    struct Case {
        double Value;
        const char* Bytes;
    } const cases[] = {
        {0.0, Zero},
        {-0.0, Zero},
        {1.0, One},
        {-1.0, "810000000080"},
        {10.125, "840000000022"},
        {1.0 + Ulp, "810100000000"},
        {1.0 + Ulp / 2, One},                           // tie, even below
        {1.0 + 3 * Ulp / 2, "810200000000"},            // tie, even above
        {1.0 + Ulp / 2 + Ulp / 4096, "810100000000"},   // just past the tie
        {-(1.0 + 3 * Ulp / 2), "810200000080"},
        {2.0 - Ulp / 2, "820000000000"},   // carries into the exponent
        {std::ldexp(1.0, -128), Smallest},
        {std::ldexp(1.5, -129), Zero},   // below the smallest
        {-std::ldexp(1.0, -130), Zero},
        {5e-324, Zero},   // the doubles below the normal ones, too
        {-2.2e-308, Zero},
        {std::ldexp(2.0 - Ulp, 126), Largest},
        {std::ldexp(2.0 - Ulp * 0.75, 126), Largest},   // rounds down onto it
        {-std::ldexp(2.0 - Ulp, 126), LargestNegative},
    };
    for (const Case& c : cases) {
        Real48 value;
        ASSERT_TRUE(DoubleToReal48(c.Value, value)) << c.Value;
        EXPECT_EQ(Hex(value), c.Bytes) << c.Value;
    }
}

TEST(Real48Encode, MagnitudesBeyondTheLargestAreRefusedAndFromDoubleSaturates) {
    const double Ulp = std::ldexp(1.0, -39);
    struct Case {
        double Value;
        const char* Saturated;
    } const cases[] = {
        {std::ldexp(2.0 - Ulp / 2, 126), Largest},   // the tie rounds up, off the grid
        {1.8e38, Largest},
        {-1e300, LargestNegative},
        {INFINITY, Largest},
        {-INFINITY, LargestNegative},
        {NAN, Zero},
    };
    for (const Case& c : cases) {
        Real48 value = FromHex(One);
        EXPECT_FALSE(DoubleToReal48(c.Value, value)) << c.Value;
        EXPECT_EQ(Hex(value), One) << "result left as it was for " << c.Value;
        EXPECT_EQ(Hex(Real48FromDouble(c.Value)), c.Saturated) << c.Value;
    }
}

TEST(Real48Decimal, ReadsNumberTextsAndRefusesTheRest) {
    struct Case {
        const char* Text;
        bool Read;
        const char* Bytes;
    } const cases[] = {
        {"1", true, One},
        {"-1.0", true, "810000000080"},
        {"10.125", true, "840000000022"},
        {"  2.5  ", true, "820000000020"},
        {"1e-50", true, Zero},
        {"1.7014118346031e38", true, Largest},
        {"1.71e38", false, ""},
        {"-1e39", false, ""},
        {"", false, ""},
        {"  ", false, ""},
        {"abc", false, ""},
        {"12x", false, ""},
        {"1.5.2", false, ""},
        {"inf", false, ""},
        {"nan", false, ""},
    };
    for (const Case& c : cases) {
        Real48 value = FromHex(LargestNegative);
        EXPECT_EQ(DecimalToReal48(c.Text, value), c.Read) << '"' << c.Text << '"';
        if (c.Read)
            EXPECT_EQ(Hex(value), c.Bytes) << '"' << c.Text << '"';
        else
            EXPECT_EQ(Hex(value), LargestNegative) << '"' << c.Text << '"';
    }
}

// Each text lies within a hair of a point halfway between two grid values, so
// close that its nearest double is that halfway point: only rounding the text
// itself, once, finds the right side.
TEST(Real48Decimal, TextsWhoseNearestDoubleIsHalfwayRoundOnce) {
    struct Case {
        const char* Text;
        const char* Bytes;
    } const cases[] = {
        // 1 + 2^-40 exactly is a tie and goes to the even 1.0 ...
        {"1.0000000000009094947017729282379150390625", One},
        // ... a little above it goes up, although the double is the tie.
        {"1.00000000000090949470177292823791503906250001", "810100000000"},
        // 1 + 3 x 2^-40 a little below: down to the odd neighbour.
        {"1.00000000000272848410531878471374511718749999", "810100000000"},
        {"-1.00000000000090949470177292823791503906250001", "810100000080"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(FromText(c.Text)), c.Bytes) << c.Text;
}

Real48 Apply(char operation, Real48 a, Real48 b) {
    switch (operation) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

struct ArithmeticCase {
    char Operation;
    const char* A;
    const char* B;
    const char* Result;
};

void ExpectResults(std::initializer_list<ArithmeticCase> cases) {
    for (const ArithmeticCase& c : cases) {
        EXPECT_EQ(Hex(Apply(c.Operation, FromHex(c.A), FromHex(c.B))), c.Result)
            << c.A << ' ' << c.Operation << ' ' << c.B;
    }
}

TEST(Real48Arithmetic, ResultsAreRoundedOnceToNearestTiesToEven) {
    ExpectResults({
        {'+', One, One, "820000000000"},
        {'+', One, "590000000000", One},                         // 1 + 2^-40: tie, even
        {'+', "810100000000", "590000000000", "810200000000"},   // tie, even above
        {'+', One, "5A0000000000", "810100000000"},              // 1 + 2^-39 exact
        {'+', One, "810000000080", Zero},                        // 1 - 1, canonical zero
        {'+', "E40000000000", One, "E40000000000"},              // 2^99 + 1
        {'-', "810100000000", One, "5A0000000000"},              // cancellation is exact
        {'-', One, "580000000000", One},                         // 1 - 2^-41: tie, even
        {'-', One, "580000200000", "80FFFFFFFF7F"},              // just past it
        {'-', One, "570000000000", One},                         // far below the tie
        {'-', One, One, Zero},
        // (1 + 2^-39) x 1.5 is a tie between odd and even: up to the even.
        {'*', "810100000000", "810000000040", "810200000040"},
        // An exact product just under a tie that a double would round onto it.
        {'*', "81553223A60D", "8103C56F9115", "818DDC568425"},
        {'*', "810000000080", "820000000040", "8200000000C0"},   // -1 x 3
        {'/', One, "820000000040", "7FABAAAAAA2A"},              // 1/3
        // An exact quotient that a double would round onto a tie.
        {'/', "81D2CD398050", "81DE8D18C547", "81BD78219805"},
        {'/', "8A000000007A", "820000000040", "89ABAAAAAA26"},   // 1000 / 3
    });
}

TEST(Real48Arithmetic, OverflowSaturatesUnderflowAndZerosGiveZero) {
    ExpectResults({
        {'+', Largest, Largest, Largest},
        {'-', LargestNegative, Largest, LargestNegative},
        {'*', Largest, "820000000080", LargestNegative},
        {'/', Largest, "7F0000000000", Largest},
        {'*', Smallest, "800000000000", Zero},   // 2^-129
        {'/', Smallest, "E00000000000", Zero},
        {'-', "010100000000", Smallest, Zero},   // a difference below the smallest
        {'*', Smallest, One, Smallest},
        {'/', One, Zero, Zero},             // division by zero
        {'/', One, "00FFFFFFFFFF", Zero},   // a damaged zero divides the same
        {'*', "00FFFFFFFFFF", One, Zero},
        {'+', "00FFFFFFFFFF", "001234567890", Zero},
        {'+', "00FFFFFFFFFF", One, One},
        {'-', One, "00FFFFFFFFFF", One},
    });
}

TEST(Real48Compare, EqualityIsByValueAndEveryZeroIsEqual) {
    EXPECT_TRUE(FromHex(Zero) == FromHex("00FFFFFFFFFF"));
    EXPECT_TRUE(FromHex("000000000080") == Real48Zero());
    EXPECT_TRUE(IsZero(FromHex("001234567890")));
    EXPECT_FALSE(IsZero(FromHex(Smallest)));
    EXPECT_FALSE(FromHex(One) == FromHex("810000000080"));
    EXPECT_FALSE(FromHex(One) == FromHex("810100000000"));
    EXPECT_FALSE(FromHex(Smallest) == Real48Zero());
    EXPECT_TRUE(FromHex(One) == FromText("1.000"));
}

TEST(Real48Format, ShortestDecimalRoundedHalfAwayFromZero) {
    struct Case {
        const char* Text;
        int Width;
        int Decimals;
        const char* Shown;
    } const cases[] = {
        {"10.125", 0, 2, "10.13"},
        {"2.675", 0, 2, "2.68"},
        {"1.005", 0, 2, "1.01"},
        {"12.125", 0, 3, "12.125"},
        {"100", 0, 0, "100"},
        {"0", 10, 2, "      0.00"},
        {"-1.5", 8, 2, "   -1.50"},
        {"-0.005", 0, 2, "-0.01"},
        {"-0.004", 6, 2, " -0.00"},   // a negative value rounded to zero keeps its sign
        {"-0.4", 4, 0, "  -0"},
        {"-0.04", 0, 1, "-0.0"},
        {"9.995", 0, 2, "10.00"},
        {"999.5", 0, 0, "1000"},
        {"0.5", 0, 0, "1"},
        {"0.05", 0, 1, "0.1"},
        {"0.000123", 0, 2, "0.00"},
        {"0.000123", 0, 6, "0.000123"},
        {"0.000125", 0, 5, "0.00013"},
        {"1234.5", 3, 2, "1234.50"},   // wider when it must be
        {"12.5", 9, 4, "  12.5000"},
        {"1e30", 0, 2, "1000000000000000000000000000000.00"},
        {"-123456789012", 0, 0, "-123456789012"},
        {"0.1", 0, 12, "0.100000000000"},
        {"1e-50", 0, 2, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(FromText(c.Text), c.Width, c.Decimals), c.Shown)
            << c.Text << " width " << c.Width << " decimals " << c.Decimals;
}

TEST(Real48Format, ComputedValuesShowTheirShortestDecimal) {
    Real48 three = FromText("3");
    Real48 price = FromText("1000") / three;
    EXPECT_EQ(FormatFixed(price, 9, 2), "   333.33");
    EXPECT_EQ(FormatFixed(price * three, 0, 2), "1000.00");
    EXPECT_EQ(FormatFixed(FromText("100") * FromText("12.50"), 0, 2), "1250.00");
    // The damaged zero and the negative zero show as zero.
    EXPECT_EQ(FormatFixed(FromHex("00FFFFFFFFFF"), 0, 2), "0.00");
    EXPECT_EQ(FormatFixed(FromHex("000000000080"), 5, 1), "  0.0");
    EXPECT_EQ(FormatFixed(FromHex(Smallest), 0, 3), "0.000");
    EXPECT_EQ(FormatFixed(FromHex(Largest), 0, 0), "170141183460300000000000000000000000000");
}

// The terminal takes its locale from the environment; a decimal comma there
// must not change how numbers are read or shown.
TEST(Real48Format, NumbersReadAndShowTheSameInALocaleWithADecimalComma) {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    Real48 value = Real48Zero();
    bool read = DecimalToReal48("1234.5", value);
    std::string shown = FormatFixed(value, 0, 2);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(read);
    EXPECT_EQ(shown, "1234.50");
}

}   // namespace
