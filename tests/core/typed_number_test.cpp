// SPDX-License-Identifier: MIT
// The grammar of numbers typed into the list screens' number columns.
#include <gtest/gtest.h>

#include <string>

#include "core/typed_number.h"

namespace {

// Holds the parser of typed numbers to both sides of its grammar. Each test starts the result at
// 99, a value no accepted text stands for, so a success that stores nothing shows up, and so does
// a refusal that writes.
struct Accepted {
    const char* Text;
    double Value;
};

TEST(TypedNumber, AcceptsTheWholeFormsAndSkipsLeadingBlanks) {
    const Accepted cases[] = {
        {"12", 12},        {"-3.5", -3.5}, {"1.2E3", 1200},    {"+4", 4},  {"   7", 7},        {"0", 0},
        {"2.5e-2", 0.025}, {"1E+2", 100},  {"-0.125", -0.125}, {"007", 7}, {"1.7e38", 1.7e38},
    };
    for (const Accepted& c : cases) {
        Real48 result = Real48FromDouble(99);
        EXPECT_TRUE(ParseTypedNumber(c.Text, result)) << c.Text;
        EXPECT_EQ(result, Real48FromDouble(c.Value)) << c.Text;
    }
}

TEST(TypedNumber, RefusesEverythingElseAndLeavesTheResultAlone) {
    // Blanks pass only in front: "12 " and "1 2" fail, and so does a tab on either side. A decimal
    // point needs a digit before and after it.
    const char* const cases[] = {
        ".5",  "5.",  "12a", "12 ",   "   ",  "",     "1e",    "1e+", "+",   "-",         "1.2.3", "1,5",
        "+-1", "1 2", "e5",  "1e5.0", "0x10", "1e39", "-1e39", "\t5", "5\t", "1.7015e38", "-2e38",   // just past the largest magnitude, below a float's
    };
    for (const char* text : cases) {
        Real48 result = Real48FromDouble(99);
        EXPECT_FALSE(ParseTypedNumber(text, result)) << '"' << text << '"';
        EXPECT_EQ(result, Real48FromDouble(99)) << '"' << text << '"';
    }
}

}   // namespace
