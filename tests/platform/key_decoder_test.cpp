// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using Bytes = std::vector<int>;

// Feeds each piece byte by byte; after each piece the wait for more runs out.
Bytes Decode(const std::vector<std::string>& pieces) {
    // Each call starts with an empty decoder, so no held bytes pass from one case to the next.
    KeyDecoder decoder{};
    Bytes out;
    // Flattens keys into the bytes a program would read: a plain key gives its character alone, an
    // extended key gives 0 and then its scan code. F1 becomes 0, 0x3B.
    auto take = [&out](const DecodedKeys& keys) {
        for (int i = 0; i < keys.Count; ++i) {
            out.push_back(keys.Keys[i].Char);
            if (keys.Keys[i].Char == 0) out.push_back(keys.Keys[i].Scan);
        }
    };
    for (const std::string& piece : pieces) {
        for (char c : piece) take(FeedKeyByte(decoder, static_cast<uint8_t>(c)));
        // Forces out whatever is still held. This is why the pieces "\x1b", "p" give 0x1B, 'p',
        // while the single piece "\x1bp" gives 0, 0x19.
        take(ExpireKeyDecoder(decoder));
    }
    return out;
}

// One piece means the wait runs out only after the last byte, as when a terminal sends a whole key
// at once.
Bytes Decode(const std::string& bytes) { return Decode(std::vector<std::string>{bytes}); }

// One spelling and the scan code expected after the zero. Several spellings may share a code, as
// the four of Home share 0x47, and a modifier can select another one: F1 is 0x3B, with Shift 0x54,
// with Ctrl 0x5E, with Alt 0x68.
struct SequenceCase {
    const char* Name;
    const char* Sequence;
    int ScanCode;
};

// What xterm, vt220, rxvt and the Linux console send, and the PC key it was.
const SequenceCase Sequences[] = {
    {"F1 (SS3)", "\x1bOP", 0x3B},
    {"F2", "\x1bOQ", 0x3C},
    {"F3", "\x1bOR", 0x3D},
    {"F4", "\x1bOS", 0x3E},
    {"F5", "\x1b[15~", 0x3F},
    {"F6", "\x1b[17~", 0x40},
    {"F7", "\x1b[18~", 0x41},
    {"F8", "\x1b[19~", 0x42},
    {"F9", "\x1b[20~", 0x43},
    {"F10", "\x1b[21~", 0x44},
    {"F11", "\x1b[23~", 0x85},
    {"F12", "\x1b[24~", 0x86},
    {"F1 of vt220", "\x1b[11~", 0x3B},
    {"F4 of vt220", "\x1b[14~", 0x3E},
    {"F1 of the console", "\x1b[[A", 0x3B},
    {"F5 of the console", "\x1b[[E", 0x3F},
    {"Shift-F1", "\x1b[1;2P", 0x54},
    {"Shift-F5", "\x1b[15;2~", 0x58},
    {"Shift-F10", "\x1b[21;2~", 0x5D},
    {"Shift-F1 old xterm", "\x1bO2P", 0x54},
    {"Ctrl-F1", "\x1b[1;5P", 0x5E},
    {"Ctrl-F10", "\x1b[21;5~", 0x67},
    {"Alt-F1", "\x1b[1;3P", 0x68},
    {"Alt-F10", "\x1b[21;3~", 0x71},
    {"Ctrl-Alt-F1 is Alt", "\x1b[1;7P", 0x68},
    {"Shift-F11", "\x1b[23;2~", 0x87},
    {"Shift-F12", "\x1b[24;2~", 0x88},
    {"Ctrl-F11", "\x1b[23;5~", 0x89},
    {"Ctrl-F12", "\x1b[24;5~", 0x8A},
    {"Alt-F11", "\x1b[23;3~", 0x8B},
    {"Alt-F12", "\x1b[24;3~", 0x8C},
    {"Up (SS3)", "\x1bOA", 0x48},
    {"Down (SS3)", "\x1bOB", 0x50},
    {"Right (SS3)", "\x1bOC", 0x4D},
    {"Left (SS3)", "\x1bOD", 0x4B},
    {"Up (CSI)", "\x1b[A", 0x48},
    {"Down (CSI)", "\x1b[B", 0x50},
    {"Right (CSI)", "\x1b[C", 0x4D},
    {"Left (CSI)", "\x1b[D", 0x4B},
    {"Shift-Up is Up", "\x1b[1;2A", 0x48},
    {"Ctrl-Up", "\x1b[1;5A", 0x8D},
    {"Ctrl-Down", "\x1b[1;5B", 0x91},
    {"Ctrl-Right", "\x1b[1;5C", 0x74},
    {"Ctrl-Left", "\x1b[1;5D", 0x73},
    {"Alt-Up", "\x1b[1;3A", 0x98},
    {"rxvt Ctrl-Up", "\x1bOa", 0x8D},
    {"rxvt Shift-Left", "\x1b[d", 0x4B},
    {"Home (CSI)", "\x1b[H", 0x47},
    {"Home (SS3)", "\x1bOH", 0x47},
    {"Home vt220", "\x1b[1~", 0x47},
    {"Home rxvt", "\x1b[7~", 0x47},
    {"End (CSI)", "\x1b[F", 0x4F},
    {"End (SS3)", "\x1bOF", 0x4F},
    {"End vt220", "\x1b[4~", 0x4F},
    {"End rxvt", "\x1b[8~", 0x4F},
    {"PgUp", "\x1b[5~", 0x49},
    {"PgDn", "\x1b[6~", 0x51},
    {"Ins", "\x1b[2~", 0x52},
    {"Del", "\x1b[3~", 0x53},
    {"Ctrl-PgUp", "\x1b[5;5~", 0x84},
    {"Ctrl-PgDn", "\x1b[6;5~", 0x76},
    {"Ctrl-Home", "\x1b[1;5H", 0x77},
    {"Ctrl-End", "\x1b[1;5F", 0x75},
    {"rxvt Ctrl-PgUp", "\x1b[5^", 0x84},
    {"rxvt Shift-Del", "\x1b[3$", 0x53},
    {"keypad 5 (CSI)", "\x1b[E", 0x4C},
    {"keypad 5 (SS3)", "\x1bOE", 0x4C},
    {"keypad 5 of the console", "\x1b[G", 0x4C},
    {"Shift-Tab", "\x1b[Z", 0x0F},
};

TEST(KeyDecoderTest, EveryTerminalSpellingArrivesAsZeroAndThePcScanCode) {
    // Comparing the whole output also catches stray bytes of a sequence that leak out as typed
    // characters.
    for (const SequenceCase& c : Sequences) EXPECT_EQ(Decode(c.Sequence), (Bytes{0, c.ScanCode})) << c.Name;
}

TEST(KeyDecoderTest, EscapeThenALetterIsAltWithThatLetterInEitherCase) {
    // The scan codes follow the rows of the PC keyboard.
    struct Row {
        const char* Letters;
        // Code of the row's first letter; the others count up from it. P is at index 9 of its row,
        // so 0x10 + 9 = 0x19.
        int FirstScanCode;
    };
    for (Row row : {Row{"QWERTYUIOP", 0x10}, Row{"ASDFGHJKL", 0x1E}, Row{"ZXCVBNM", 0x2C}}) {
        for (int i = 0; row.Letters[i] != 0; ++i) {
            char upper = row.Letters[i];
            char lower = static_cast<char>(upper - 'A' + 'a');
            EXPECT_EQ(Decode(std::string("\x1b") + lower), (Bytes{0, row.FirstScanCode + i})) << lower;
            // Upper-case O also begins sequences such as Esc O P, so here Alt-O comes out only
            // when the wait expires: 0x10 + 8 = 0x18.
            EXPECT_EQ(Decode(std::string("\x1b") + upper), (Bytes{0, row.FirstScanCode + i})) << upper;
        }
    }
    // The same key with its code written out, as a check that does not rest on the row arithmetic.
    EXPECT_EQ(Decode("\x1bp"), (Bytes{0, 0x19}));
}

TEST(KeyDecoderTest, EscapeThenADigitIsAFunctionKeyAndEscapeZeroIsF10) {
    // Digit 5, for example, must give 0x3B + 4 = 0x3F, the code of F5.
    for (int digit = 1; digit <= 9; ++digit)
        EXPECT_EQ(Decode("\x1b" + std::to_string(digit)), (Bytes{0, 0x3B + digit - 1})) << digit;
    // The literal is split because a hex escape takes every hex digit after it: "\x1b0" would be
    // read as one escape, not as Esc and a zero.
    EXPECT_EQ(Decode("\x1b"
                     "0"),
              (Bytes{0, 0x44}));
}

TEST(KeyDecoderTest, CharactersAndEscapeCombinations) {
    struct Case {
        const char* What;
        std::vector<std::string> Pieces;   // the wait runs out after each
        // Flattened as Decode returns it, so a 0 here starts a two-byte extended key.
        Bytes Expected;
    };
    // Pieces that look alike differ in where the wait falls. Ctrl-@ needs an explicit length,
    // since a string made from a bare literal would end at its NUL; it must arrive as 0, 0x03 so
    // that the 'x' behind it is not taken for a scan code. Some glyphs of code page 437 sit at
    // control positions, the left arrow at 0x1B for one, so turning them into their bytes would
    // type an Esc or another control.
    const Case cases[] = {
        {"plain letters and digits", {"aZ7 "}, {'a', 'Z', '7', ' '}},
        {"a semicolon is not F1", {";"}, {';'}},
        {"lone Esc", {"\x1b"}, {0x1B}},
        {"Esc, then a digit after the wait", {"\x1b", "1"}, {0x1B, '1'}},
        {"Esc then a semicolon", {"\x1b;"}, {0x1B, ';'}},
        {"Esc then Enter", {"\x1b\r"}, {0x1B, 0x0D}},
        {"Esc then an arrow key", {"\x1b\x1bOA"}, {0x1B, 0, 0x48}},
        {"Esc Esc", {"\x1b\x1b"}, {0x1B, 0x1B}},
        {"Esc Esc letter: the second Esc makes the Alt", {"\x1b\x1bp"}, {0x1B, 0, 0x19}},
        {"a letter after the wait is a letter", {"\x1b", "p"}, {0x1B, 'p'}},
        {"Esc and O with nothing after is Alt-O", {"\x1bO"}, {0, 0x18}},
        {"Backspace as ^H", {"\x08"}, {0x08}},
        {"Backspace as DEL", {"\x7f"}, {0x08}},
        {"Enter as CR", {"\r"}, {0x0D}},
        {"Enter as LF", {"\n"}, {0x0D}},
        {"Enter on the keypad", {"\x1bOM"}, {0x0D}},
        {"keypad digits and signs in application mode", {"\x1bOp\x1bOy\x1bOk\x1bOm\x1bOn"}, {'0', '9', '+', '-', '.'}},
        {"Tab and other control characters pass", {"\t\x01"}, {0x09, 0x01}},
        {"Ctrl-@ cannot pose as the extended prefix", {std::string("\0x", 2)}, {0, 0x03, 'x'}},
        {"accented letters become code page 437",
         {"\u00e9\u00d1\u00fc\u00c7\u00bd\u00a0"},
         {0x82, 0xA5, 0x81, 0x80, 0xAB, 0xFF}},
        {"a typed box character is its code page 437 byte", {"\u2500"}, {0xC4}},
        {"characters without a code page 437 byte are dropped", {"\u20ac\u4e2d\U0001F600k"}, {'k'}},
        {"control-range glyphs and C1 controls are not typed as controls", {"\u263a\u2190\u0085"}, {}},
        {"the house glyph is not typed as DEL", {"\u2302"}, {}},
        {"sequences of keys the PC had not are dropped whole", {"\x1b[200~a\x1b[<0;10;5Mb\x1b[99~c"}, {'a', 'b', 'c'}},
        {"a sequence cut off by a control byte gives that byte", {"\x1b[1\r"}, {0x0D}},
        {"a sequence too long for a key is dropped to its end", {"\x1b[1111111111111111111111111111;1~x"}, {'x'}},
        {"a sequence cut off by the wait leaves none of its bytes", {"\x1b[1;"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.Pieces), c.Expected) << c.What;
}

// Today's terminal sends UTF-8; a byte that is not part of a whole character
// is one dropped key, and what follows it arrives at once.
TEST(KeyDecoderTest, AnInvalidByteIsOneDroppedKeyAndNeverSwallowsWhatFollows) {
    struct Case {
        const char* What;
        // Inside Case this name hides the Bytes alias; the code after the struct still means the
        // vector.
        std::string Bytes;
    };
    const Case cases[] = {
        {"a stray follower byte", "\x80"},
        {"a byte no UTF-8 has", "\xff"},
        {"an overlong lead byte", "\xc0"},
        {"a lead byte without its follower", "\xc3"},
        {"three-byte lead, one follower", "\xe2\x82"},
        {"an overlong three-byte form", "\xe0\x80\x80"},
        {"a surrogate", "\xed\xa0\x80"},
        {"beyond Unicode", "\xf4\x90\x80\x80"},
        {"a lead byte beyond F4", "\xf5"},
    };
    std::string text(200, 'q');
    // Overwrites the filler with a to z, over and over, so a lost or moved letter shows up in the
    // comparison.
    for (int i = 0; i < 200; ++i) text[i] = static_cast<char>('a' + i % 26);
    Bytes expected(text.begin(), text.end());
    // The letters follow in the same piece, with no expiry between. After "\xc3" the decoder waits
    // for a follower from 0x80 to 0xBF; the 'a' is none, so it must end the broken character and
    // still be delivered itself.
    for (const Case& c : cases) EXPECT_EQ(Decode(c.Bytes + text), expected) << c.What;
}

TEST(KeyDecoderTest, TheTerminalsOwnSpellingComesFirst) {
    // The added sequences are shared by all decoders, not kept in one, so the test starts from an
    // empty list and empties it again at the end.
    ClearTerminalKeySequences();
    EXPECT_EQ(Decode("\x1b[25~"), Bytes{}) << "unknown to the built-in spellings";
    AddTerminalKeySequence("\x1b[25~", {0, 0x54});   // the Linux console's Shift-F1
    // The built-in spelling gives 0x3F for these bytes; the added one must win until the list is
    // cleared.
    AddTerminalKeySequence("\x1b[15~", {0, 0x3B});   // a terminal whose F1 reads like F5
    AddTerminalKeySequence("q", {0, 0x10});          // never a printable character
    EXPECT_EQ(Decode("\x1b[25~"), (Bytes{0, 0x54}));
    EXPECT_EQ(Decode("\x1b[15~"), (Bytes{0, 0x3B}));
    EXPECT_EQ(Decode("q"), Bytes{'q'});
    ClearTerminalKeySequences();
    // Back to the built-in F5, which shows that clearing removes only the added spellings.
    EXPECT_EQ(Decode("\x1b[15~"), (Bytes{0, 0x3F}));
}

TEST(KeyDecoderTest, TheWaitIsLongAfterALoneEscapeAndShortInsideASequence) {
    struct Case {
        const char* What;
        // Bytes fed without an expiry afterwards, since an expiry would flush the very state whose
        // wait is measured.
        std::string Held;
        int WaitMs;
    };
    const Case cases[] = {
        {"nothing held", "", 0},
        {"a lone Esc", "\x1b", EscapeFollowWaitMs},
        {"Esc [", "\x1b[", KeySequenceWaitMs},
        {"Esc [ 1 5", "\x1b[15", KeySequenceWaitMs},
        {"Esc O", "\x1bO", KeySequenceWaitMs},
        {"half a UTF-8 character", "\xc3", KeySequenceWaitMs},
        {"a whole key holds nothing", "\x1b[B", 0},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder{};
        // The decoded keys are ignored; what counts is what the decoder still holds. "\x1b[B" is
        // complete at its last byte, so its wait is 0.
        for (char b : c.Held) FeedKeyByte(decoder, static_cast<uint8_t>(b));
        EXPECT_EQ(KeyDecoderWaitMs(decoder), c.WaitMs) << c.What;
    }
    EXPECT_GE(KeySequenceWaitMs, 100) << "an SSH link may split a sequence by 70 ms";
}

// Whatever comes in, an extended key's two bytes leave together, no more than
// a few keys leave at once, and the decoder never holds more than its room.
TEST(KeyDecoderTest, ArbitraryBytesNeverSplitAnExtendedKeyNorFillTheDecoder) {
    // Esc fills 3 of the 24 places and '[' 2, so sequences begin often. C3 A9 and E2 82 AC are
    // whole UTF-8 characters when they happen to come in order.
    const uint8_t interesting[] = {0x00, 0x08, 0x0A, 0x0D, 0x1B, 0x1B, 0x1B, '[',  '[',  'O',  ';',  '1',
                                   '5',  '~',  'A',  'p',  0x7F, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x80, 0xFF};
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, the lowest one just
        // alternating. Dropping eight of them keeps the % 2 and % 16 choices below from falling
        // into a pattern.
        return state >> 8;
    };
    // One decoder lives through all the rounds, so each byte meets whatever state the earlier ones
    // left.
    KeyDecoder decoder{};
    for (int i = 0; i < 200000; ++i) {
        // About one round in 16 lets the wait run out; the others feed a byte, half of them from
        // the list above and half arbitrary.
        DecodedKeys out = next() % 16 == 0
                              ? ExpireKeyDecoder(decoder)
                              : FeedKeyByte(decoder, next() % 2 ? interesting[next() % std::size(interesting)]
                                                                : static_cast<uint8_t>(next()));
        ASSERT_GE(out.Count, 0);
        ASSERT_LE(out.Count, 3);
        ASSERT_GE(decoder.HeldCount, 0);
        // Strictly less, so there is room for one more byte before each feed.
        ASSERT_LT(decoder.HeldCount, MaxHeldKeyBytes);
        for (int k = 0; k < out.Count; ++k) {
            // A zero character promises a scan code in the same key. With a zero code as well, a
            // reader could not tell which key it was.
            if (out.Keys[k].Char == 0) {
                ASSERT_NE(out.Keys[k].Scan, 0) << "an extended key without its code";
            }
        }
    }
}

}   // namespace
