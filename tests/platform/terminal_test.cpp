#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace {

using Bytes = std::vector<int>;

KeyInput Char(int codePoint) { return {false, codePoint}; }
KeyInput Key(int keyCode) { return {true, keyCode}; }
// Stands in the input list for a pause: nothing came soon enough.
constexpr KeyInput Wait = {true, -1000000};

// Feeds the inputs in order, then lets the wait after them run out.
Bytes Decode(const std::vector<KeyInput>& inputs) {
    KeyDecoder decoder{};
    Bytes out;
    auto take = [&out](const KeyBytes& bytes) {
        for (int i = 0; i < bytes.Count; ++i) out.push_back(bytes.Bytes[i]);
    };
    for (const KeyInput& input : inputs)
        take(input.IsKeyCode && input.Value == Wait.Value ? EndKeyDecoderWait(decoder)
                                                          : FeedKeyDecoder(decoder, input));
    take(EndKeyDecoderWait(decoder));
    return out;
}

// --- key decoder ---

struct ExtendedCase {
    const char* Name;
    int KeyCode;
    int ScanCode;
};

const ExtendedCase ExtendedKeys[] = {
    {"F1", KEY_F(1), 0x3B},           {"F2", KEY_F(2), 0x3C},           {"F3", KEY_F(3), 0x3D},
    {"F4", KEY_F(4), 0x3E},           {"F5", KEY_F(5), 0x3F},           {"F6", KEY_F(6), 0x40},
    {"F7", KEY_F(7), 0x41},           {"F8", KEY_F(8), 0x42},           {"F9", KEY_F(9), 0x43},
    {"F10", KEY_F(10), 0x44},         {"Shift-F1", KEY_F(13), 0x54},    {"Shift-F2", KEY_F(14), 0x55},
    {"Shift-F3", KEY_F(15), 0x56},    {"Shift-F4", KEY_F(16), 0x57},    {"Shift-F5", KEY_F(17), 0x58},
    {"Shift-F6", KEY_F(18), 0x59},    {"Shift-F7", KEY_F(19), 0x5A},    {"Shift-F8", KEY_F(20), 0x5B},
    {"Shift-F9", KEY_F(21), 0x5C},    {"Shift-F10", KEY_F(22), 0x5D},   {"Up", KEY_UP, 0x48},
    {"Down", KEY_DOWN, 0x50},         {"Left", KEY_LEFT, 0x4B},         {"Right", KEY_RIGHT, 0x4D},
    {"PgUp", KEY_PPAGE, 0x49},        {"PgDn", KEY_NPAGE, 0x51},        {"Home", KEY_HOME, 0x47},
    {"End", KEY_END, 0x4F},           {"Ins", KEY_IC, 0x52},            {"Del", KEY_DC, 0x53},
};

TEST(KeyDecoderTest, EveryTerminalKeyArrivesAsZeroAndItsScanCode) {
    for (const ExtendedCase& key : ExtendedKeys)
        EXPECT_EQ(Decode({Key(key.KeyCode)}), (Bytes{0, key.ScanCode})) << key.Name;
}

TEST(KeyDecoderTest, EscapeThenALetterIsAltWithThatLetterInEitherCase) {
    // The scan codes follow the rows of the PC keyboard.
    struct Row {
        const char* Letters;
        int FirstScanCode;
    };
    for (Row row : {Row{"QWERTYUIOP", 0x10}, Row{"ASDFGHJKL", 0x1E}, Row{"ZXCVBNM", 0x2C}}) {
        for (int i = 0; row.Letters[i] != 0; ++i) {
            int upper = row.Letters[i];
            int lower = upper - 'A' + 'a';
            EXPECT_EQ(Decode({Char(0x1B), Char(lower)}), (Bytes{0, row.FirstScanCode + i})) << char(lower);
            EXPECT_EQ(Decode({Char(0x1B), Char(upper)}), (Bytes{0, row.FirstScanCode + i})) << char(upper);
        }
    }
    EXPECT_EQ(Decode({Char(0x1B), Char('p')}), (Bytes{0, 0x19}));
}

TEST(KeyDecoderTest, CharactersAndEscapeCombinations) {
    struct Case {
        const char* What;
        std::vector<KeyInput> Inputs;
        Bytes Expected;
    };
    const Case cases[] = {
        {"plain letters and digits", {Char('a'), Char('Z'), Char('7'), Char(' ')}, {'a', 'Z', '7', ' '}},
        {"a semicolon is not F1", {Char(';')}, {';'}},
        {"lone Esc", {Char(0x1B)}, {0x1B}},
        {"Esc then a digit", {Char(0x1B), Char('1')}, {0x1B, '1'}},
        {"Esc then a semicolon", {Char(0x1B), Char(';')}, {0x1B, ';'}},
        {"Esc then Enter", {Char(0x1B), Char(0x0D)}, {0x1B, 0x0D}},
        {"Esc then an arrow key", {Char(0x1B), Key(KEY_UP)}, {0x1B, 0, 0x48}},
        {"Esc Esc", {Char(0x1B), Char(0x1B)}, {0x1B, 0x1B}},
        {"Esc Esc letter: the second Esc makes the Alt", {Char(0x1B), Char(0x1B), Char('p')}, {0x1B, 0, 0x19}},
        {"a letter after the wait is a letter", {Char(0x1B), Wait, Char('p')}, {0x1B, 'p'}},
        {"Esc then an unknown key code", {Char(0x1B), Key(KEY_F(11))}, {0x1B}},
        {"Backspace as ^H", {Char(0x08)}, {0x08}},
        {"Backspace as DEL", {Char(0x7F)}, {0x08}},
        {"Backspace as a key code", {Key(KEY_BACKSPACE)}, {0x08}},
        {"Enter as CR", {Char(0x0D)}, {0x0D}},
        {"Enter as LF", {Char(0x0A)}, {0x0D}},
        {"Enter on the keypad", {Key(KEY_ENTER)}, {0x0D}},
        {"Tab and other control characters pass", {Char(0x09), Char(0x01)}, {0x09, 0x01}},
        {"Ctrl-@ cannot pose as the extended prefix", {Char(0x00), Char('x')}, {0, 0x03, 'x'}},
        {"accented letters become code page 437",
         {Char(0xE9), Char(0xD1), Char(0xFC), Char(0xC7), Char(0xBD), Char(0xA0)},
         {0x82, 0xA5, 0x81, 0x80, 0xAB, 0xFF}},
        {"a typed box character is its code page 437 byte", {Char(0x2500)}, {0xC4}},
        {"characters without a code page 437 byte are dropped",
         {Char(0x20AC), Char(0x4E2D), Char(0x1F600), Char('k')}, {'k'}},
        {"control-range glyphs and C1 controls are not typed as controls",
         {Char(0x263A), Char(0x2190), Char(0x85)}, {}},
        {"the house glyph is not typed as DEL", {Char(0x2302)}, {}},
        {"values beyond Unicode are dropped", {Char(-5), Char(0x110000), Char(0x7FFFFFFF)}, {}},
        {"unknown key codes are dropped", {Key(KEY_F(11)), Key(KEY_MOUSE), Key(KEY_RESIZE), Key(-1)}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.Inputs), c.Expected) << c.What;
}

// Whatever comes in, an extended key's two bytes leave together, so the byte
// queue of the backend never holds half of one; and at most three bytes leave.
TEST(KeyDecoderTest, ArbitraryInputNeverSplitsAnExtendedKey) {
    const int interesting[] = {0x00, 0x08, 0x0A, 0x0D, 0x1B, 0x1B, 0x1B, 'p', 'P', '1', 0x7F, 0xE9, 0x263A};
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    KeyDecoder decoder{};
    for (int i = 0; i < 200000; ++i) {
        KeyInput input{};
        switch (next() % 4) {
            case 0: input = Char(interesting[next() % std::size(interesting)]); break;
            case 1: input = Key(static_cast<int>(KEY_MIN + next() % 0x200)); break;
            case 2: input = Char(static_cast<int>(next() % 0x120000)); break;
            default: input = {next() % 2 == 0, static_cast<int>(next() * 2654435761u)}; break;
        }
        KeyBytes out = next() % 16 == 0 ? EndKeyDecoderWait(decoder) : FeedKeyDecoder(decoder, input);
        ASSERT_GE(out.Count, 0);
        ASSERT_LE(out.Count, 3);
        for (int b = 0; b < out.Count; ++b) {
            if (out.Bytes[b] != 0) continue;
            ASSERT_LT(b + 1, out.Count) << "an extended key split at input " << i;
            ++b;
        }
    }
}

// --- code page 437 ---

TEST(Cp437Test, EveryPrintableByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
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
    for (Case c : {Case{0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'}, {0x10, U'►'}, {0x18, U'↑'}, {0x19, U'↓'},
                   {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0xB2, U'▓'}, {0xC9, U'╔'},
                   {0xDB, U'█'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'}})
        EXPECT_EQ(Cp437ToUnicode[c.Byte], c.Glyph) << "byte " << c.Byte;
    EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
    EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(Cp437Test, Utf8EncodingOfEachLength) {
    struct Case {
        char32_t CodePoint;
        std::string Utf8;
    };
    const Case cases[] = {
        {U'A', "A"},         {0xE9, "\xC3\xA9"},           {0x2554, "\xE2\x95\x94"},
        {0x1F600, "\xF0\x9F\x98\x80"}, {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        char out[4];
        int length = EncodeUtf8(c.CodePoint, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.Utf8) << std::hex << static_cast<uint32_t>(c.CodePoint);
    }
}

// --- colours ---

TEST(TerminalColourTest, DosColoursSwapBlueAndRedAgainstAnsi) {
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
    Console.Cells[10][5].Char = 0;  // a zero byte shows as a blank
    EXPECT_EQ(LastScreenText(), "");
}

TEST(LastScreenTest, RowsKeepTheirPlaceLoseTrailingBlanksAndShowTheirGlyphs) {
    ResetConsole();
    MoveCursor(1, 1);
    WriteText("\xC9\xCD\xBB   ");
    MoveCursor(3, 3);
    WriteText("caf\x82");
    Console.Cells[2][10].Char = 0;  // inside the row: a blank
    Console.Cells[2][11].Char = 0x1A;
    MoveCursor(1, 5);
    WriteText("Runtime error 100");
    SetTextColours(14, 1);
    MoveCursor(60, 6);
    WriteText("    ");  // coloured blanks are still blanks
    EXPECT_EQ(LastScreenText(), "╔═╗\n\n  café     →\n\nRuntime error 100\n");
}

}  // namespace
