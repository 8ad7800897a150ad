// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal.h"

namespace {

// --- code page 437 ---

TEST(Cp437Test, EveryPrintableByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    // The walk starts at 0x20 because byte 0x00 shows the same blank as 0x20, and a search from
    // that glyph can give back only one of the two.
    for (int byte = 0x20; byte <= 0xFE; ++byte) {
        char32_t glyph = Cp437ToUnicode[byte];
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " shares its glyph";
        EXPECT_EQ(UnicodeToCp437(glyph), byte);
    }
}

TEST(Cp437Test, TheControlRangeShowsItsSymbolsAndZeroShowsABlank) {
    struct Case {
        int Byte;
        char32_t Glyph;
    };
    for (Case c : {Case{0x00, U' '},
                   {0x01, U'☺'},
                   {0x03, U'♥'},
                   {0x10, U'►'},
                   {0x18, U'↑'},
                   {0x19, U'↓'},
                   {0x1A, U'→'},
                   {0x1B, U'←'},
                   {0x1F, U'▼'},
                   {0x7F, U'⌂'},
                   {0xB2, U'▓'},
                   {0xC9, U'╔'},
                   {0xDB, U'█'},
                   {0xE1, U'ß'},
                   {0xFF, U'\u00A0'}})
        EXPECT_EQ(Cp437ToUnicode[c.Byte], c.Glyph) << "byte " << c.Byte;
    // Of the two bytes that show a blank, the search must settle on 0x20. A character outside the
    // page gives -1, which cannot be mistaken for a byte.
    EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
    EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(Cp437Test, Utf8EncodingOfEachLength) {
    struct Case {
        char32_t CodePoint;
        std::string Utf8;
    };
    // 0x2554 takes three bytes: its bits split into 0010, 010101 and 010100, which behind the
    // UTF-8 prefixes give E2 95 94. A lone surrogate such as 0xD800 and a value past 0x10FFFF both
    // become U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {U'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x2554, "\xE2\x95\x94"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The longest encoding fills all four bytes, so the text is built from the returned length
        // and not from a terminator.
        char out[4];
        int length = EncodeUtf8(c.CodePoint, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.Utf8)
            << std::hex << static_cast<uint32_t>(c.CodePoint);
    }
}

// --- colours ---

TEST(TerminalColourTest, DosColoursSwapBlueAndRedAgainstAnsi) {
    // DOS has blue in bit 0 and red in bit 2, ANSI the reverse; green and the bright bit stay put.
    // So 11 (binary 1011) becomes 14 (1110).
    const int ansiOfDos[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(DosToAnsiColour(dos), ansiOfDos[dos]) << "DOS colour " << dos;
}

TEST(TerminalColourTest, AttributesOnTerminalsOfEachColourDepth) {
    struct Case {
        const char* What;
        int Attribute;
        int Colours;
        TerminalColour Expected;
    };
    // The low four bits are the foreground, the next three the background. Yellow on blue is 14 +
    // 16: 14 maps to 11 and 1 to 4. With 8 colours the bright bit turns into bold, leaving 11 - 8
    // = 3.
    const Case cases[] = {
        {"yellow on blue, 256 colours", 14 + 16 * 1, 256, {11, 4, false, false}},
        {"yellow on blue, 16 colours", 14 + 16 * 1, 16, {11, 4, false, false}},
        {"yellow on blue, 8 colours: bold brown", 14 + 16 * 1, 8, {3, 4, true, false}},
        {"light cyan on blue, 8 colours", 11 + 16 * 1, 8, {6, 4, true, false}},
        {"black on magenta, 8 colours", 0 + 16 * 5, 8, {0, 5, false, false}},
        {"white on light grey, 8 colours", 15 + 16 * 7, 8, {7, 7, true, false}},
        {"the blink bit shows nothing", 14 + 16 * 1 + 128, 256, {11, 4, false, false}},
        {"no colours: grey on black is plain", 7, 0, {-1, -1, false, false}},
        {"no colours: a background shows as reverse", 0 + 16 * 7, 0, {-1, -1, false, true}},
        {"no colours: a bright foreground is bold", 15, 0, {-1, -1, true, false}},
    };
    for (const Case& c : cases) {
        TerminalColour got = MapDosAttribute(static_cast<uint8_t>(c.Attribute), c.Colours);
        EXPECT_EQ(got.Foreground, c.Expected.Foreground) << c.What;
        EXPECT_EQ(got.Background, c.Expected.Background) << c.What;
        EXPECT_EQ(got.Bold, c.Expected.Bold) << c.What;
        EXPECT_EQ(got.Reverse, c.Expected.Reverse) << c.What;
    }
}

// --- the last screen ---

TEST(LastScreenTest, AnEmptyScreenPrintsNothing) {
    ResetConsole();
    EXPECT_EQ(LastScreenText(), "");
    Console.Cells[10][5].Char = 0;   // a zero byte shows as a blank
    EXPECT_EQ(LastScreenText(), "");
}

TEST(LastScreenTest, RowsKeepTheirPlaceLoseTrailingBlanksAndShowTheirGlyphs) {
    ResetConsole();
    MoveCursor(1, 1);
    WriteText("\xC9\xCD\xBB   ");
    MoveCursor(3, 3);
    WriteText("caf\x82");
    // Cells counts from 0, row first, while MoveCursor counts from 1, column first. So the arrow
    // in Cells[2][11] stands in column 12 of row 3, five blanks after the word that ends in column
    // 6.
    Console.Cells[2][10].Char = 0;   // inside the row: a blank
    Console.Cells[2][11].Char = 0x1A;
    MoveCursor(1, 5);
    WriteText("Runtime error 100");
    SetTextColours(14, 1);
    MoveCursor(60, 6);
    WriteText("    ");   // coloured blanks are still blanks
    // Rows 2 and 4 come out as empty lines to hold the place of those below; nothing is printed
    // after row 5, the last with a visible character.
    EXPECT_EQ(LastScreenText(), "╔═╗\n\n  café     →\n\nRuntime error 100\n");
}

}   // namespace
