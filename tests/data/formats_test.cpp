// SPDX-License-Identifier: MIT
// The text forms kalvano-data writes and reads: CSV records, code page 437
// text as UTF-8, exact decimals, and the commodity names of the journals.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "data/cp437_text.h"
#include "data/csv.h"
#include "data/exact_decimal.h"
#include "data/journals.h"

namespace {

// Checks the text conversions in both directions: tables pin the exact output or the refusal for
// chosen inputs, and round trips show that what is written reads back unchanged. The tables catch
// a wrong form that writer and reader agree on, which a round trip alone would pass. The refusal
// tests also look for a fragment of the reason, so a text turned down on other grounds fails. The
// tests share no state and touch no files.
TEST(CsvRecordText, QuotesOnlyTheFieldsThatNeedIt) {
    struct Case {
        std::vector<std::string> Fields;
        const char* Text;
    };
    // A comma, a quote, a line break or a blank at either end brings on the quotes. A blank
    // inside, as in Growth Fund, does not, and empty fields stay bare.
    const Case cases[] = {
        {{"315", "Growth Fund", "12.5"}, "315,Growth Fund,12.5\r\n"},
        {{"a,b"}, "\"a,b\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines"}, "\"two\nlines\"\r\n"},
        {{"New Account  "}, "\"New Account  \"\r\n"},
        {{" lead"}, "\" lead\"\r\n"},
        {{"", ""}, ",\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvRecordText(c.Fields), c.Text);
}

TEST(ReadCsv, SplitsRecordsAndCountsLines) {
    struct Case {
        const char* Text;
        std::vector<std::vector<std::string>> Records;
        std::vector<int> Lines;
    };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},   // LF, no end at the end
        {"a\rb\r", {{"a"}, {"b"}}, {1, 2}},               // bare CR
        {"\xEF\xBB\xBFx,y\r\n", {{"x", "y"}}, {1}},       // byte order mark
        {"h\r\n\r\nr\r\n\r\n", {{"h"}, {"r"}}, {1, 3}},   // empty lines are no records
        {"\"a,\"\"b\"\"\",c\r\n", {{"a,\"b\"", "c"}}, {1}},
        {"\"two\r\nlines\",x\r\nnext\r\n", {{"two\r\nlines", "x"}, {"next"}}, {1, 3}},
        {"a,,\r\n", {{"a", "", ""}}, {1}},
        {"\"\"\r\n", {{""}}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<CsvRecord> records;
        CsvFault fault;
        ASSERT_TRUE(ReadCsv(c.Text, records, fault)) << c.Text << ": " << fault.Reason;
        ASSERT_EQ(records.size(), c.Records.size()) << c.Text;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Fields, c.Records[i]) << c.Text;
            EXPECT_EQ(records[i].Line, c.Lines[i]) << c.Text;
        }
    }
}

TEST(ReadCsv, RefusesMalformedRecordsWithTheirLine) {
    struct Case {
        const char* Text;
        int Line;
        const char* Reason;
    };
    // An unclosed quote is reported at the line where its record begins, here 2, although the
    // reader runs on to the end of the text looking for the close.
    const Case cases[] = {
        {"h\r\n\"open,x\r\nmore\r\n", 2, "never closed"},
        {"h\r\nok\r\n\"a\"b\r\n", 3, "after the closing quote"},
        {"h\r\nab\"c\r\n", 2, "quote inside"},
    };
    for (const Case& c : cases) {
        std::vector<CsvRecord> records;
        CsvFault fault;
        EXPECT_FALSE(ReadCsv(c.Text, records, fault)) << c.Text;
        EXPECT_EQ(fault.Line, c.Line) << c.Text;
        EXPECT_NE(fault.Reason.find(c.Reason), std::string::npos) << c.Text << ": " << fault.Reason;
    }
}

TEST(CsvRecordText, EveryFieldReadsBackAsWritten) {
    const std::vector<std::string> fields = {"", "plain", "a,b", "\"", "\"\"", " x ", "a\r\nb", ",", "\xC3\xA9"};
    std::vector<CsvRecord> records;
    CsvFault fault;
    ASSERT_TRUE(ReadCsv(CsvRecordText(fields) + CsvRecordText(fields), records, fault)) << fault.Reason;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fields, fields);
    EXPECT_EQ(records[1].Fields, fields);
    EXPECT_EQ(records[1].Line, 3);   // the first record spans two lines
}

TEST(Cp437Text, EveryByteButZeroComesBackFromUtf8) {
    // Byte 10 comes back too, although "\n" itself is refused below: control bytes turn into the
    // code page's picture characters, not into control characters.
    for (int byte = 1; byte < 256; ++byte) {
        std::string original(1, static_cast<char>(byte));
        std::string back, reason;
        ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(original), back, reason)) << byte << ": " << reason;
        EXPECT_EQ(back, original) << byte;
    }
    // Fixed bytes, since two tables wrong in the same way would still pass the loop above.
    EXPECT_EQ(Cp437ToUtf8(std::string("\x82t\xE9", 3)), "\xC3\xA9t\xCE\x98");   // é t Θ
}

TEST(Cp437Text, RefusesWhatIsNotUtf8OrNotInTheCodePage) {
    struct Case {
        std::string Text;
        const char* Reason;
    };
    const Case cases[] = {
        {"\xFF", "not valid UTF-8"},
        {"\xC3", "not valid UTF-8"},                          // cut short
        {"\xC0\xAF", "not valid UTF-8"},                      // overlong slash
        {"\xED\xA0\x80", "not valid UTF-8"},                  // a surrogate
        {"\xE2\x82\xAC", "U+20AC is not in code page 437"},   // the euro sign
        {"\n", "U+000A is not in code page 437"},
    };
    for (const Case& c : cases) {
        std::string bytes = "untouched", reason;
        EXPECT_FALSE(Utf8ToCp437(c.Text, bytes, reason));
        EXPECT_EQ(bytes, "untouched");
        EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    }
}

// Byte 0 is the exponent and the top bit of byte 5 the sign. Give exactly six bytes: more would
// write past the array.
Real48 FromBytes(std::initializer_list<uint8_t> bytes) {
    Real48 value;
    std::copy(bytes.begin(), bytes.end(), value.Bytes);
    return value;
}

TEST(ExactDecimal, WritesTheShortestPlainForm) {
    struct Case {
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {0.1, "0.1"},
        {12.125, "12.125"},
        {18.37, "18.37"},
        {1e12, "1000000000000"},
        {-0.005, "-0.005"},
        {1234567.891, "1234567.891"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExactDecimal(Real48FromDouble(c.Value)), c.Text) << c.Value;
    // The largest magnitude and the smallest: no exponent, every digit needed.
    EXPECT_EQ(ExactDecimal(FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})), "170141183460300000000000000000000000000");
    // Exponent byte 0x81 stands for 1, so 0x01 is 2 to the power -128, about 2.9e-39, written out
    // with 38 zeros after the point.
    EXPECT_EQ(ExactDecimal(FromBytes({0x01, 0, 0, 0, 0, 0})), "0.000000000000000000000000000000000000002938735877056");
}

TEST(ExactDecimal, ReadsBackAsTheSameStoredNumberForAnyValue) {
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        Real48 value;
        std::memcpy(value.Bytes, &bits, 6);
        // An exponent byte of 0 means zero whatever the other five hold. Those bytes would be lost
        // in the text, and the byte comparison below would fail.
        if (value.Bytes[0] == 0) continue;
        Real48 back;
        std::string text = ExactDecimal(value);
        ASSERT_TRUE(DecimalToReal48(text, back)) << text;
        // Compares bytes because == goes by value and would be the weaker check.
        ASSERT_EQ(std::memcmp(back.Bytes, value.Bytes, 6), 0) << text;
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    }
}

TEST(CommodityNames, BeancountNamesKeepItsRules) {
    struct Case {
        const char* Source;
        const char* Name;
    };
    // Letters become capitals and a character outside the allowed set becomes one dash, even when
    // it takes two bytes. An X is then added where the name would not start with a letter, would
    // end in a dash or would be too short: "F" gives FX, "F12-" gives F12-X and an empty source
    // XX.
    const Case cases[] = {
        {"F315", "F315"},     {"IBM", "IBM"}, {"IBMEJ", "IBMEJ"}, {"ibm", "IBM"},
        {"F", "FX"},          {"3M", "X3M"},  {"BRK/B", "BRK-B"}, {"F12-", "F12-X"},
        {"F\xC3\xA9", "F-X"}, {"", "XX"},     {"F0'1", "F0'1"},   {"A.B_C", "A.B_C"},
    };
    for (const Case& c : cases) EXPECT_EQ(BeancountCommodityName(c.Source), c.Name) << c.Source;
}

TEST(CommodityNames, LedgerNamesLoseOnlyWhatAQuotedSymbolCannotHold) {
    struct Case {
        const char* Source;
        const char* Name;
    };
    // Slash and blank survive here, unlike in the Beancount names; the quote and the semicolon
    // each become an underscore, and an empty source still yields a name.
    const Case cases[] = {
        {"F012", "F012"}, {"BRK/B", "BRK/B"}, {"F1 2", "F1 2"}, {"A\"B", "A_B"}, {"A;B", "A_B"}, {"", "_"},
    };
    for (const Case& c : cases) EXPECT_EQ(LedgerCommodityName(c.Source), c.Name) << c.Source;
}

}   // namespace
