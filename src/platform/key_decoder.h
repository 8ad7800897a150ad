// SPDX-License-Identifier: MIT
// Terminal input bytes to keys in DOS form. A terminal sends UTF-8 text and
// escape sequences; the program expects what the PC keyboard gave: a code page
// 437 character, or an extended key (a 0 byte and the scan code).
//
// Fed one byte at a time; a byte that may be the start of a longer key (an Esc,
// a UTF-8 lead byte, an unfinished escape sequence) is held until the key is
// whole or until the caller reports that the wait for the rest ran out. Never
// more than a few bytes are held, and a byte that fits nothing is one dropped
// key: the decoder cannot stall. Pure functions, no terminal needed.
#pragma once
#include <cstdint>
#include <string_view>

// One key as the DOS keyboard delivered it.
struct DosKey {
    uint8_t Char;   // the character byte; 0 for an extended key
    uint8_t Scan;   // the scan code of an extended key
};

// The keys one byte (or the end of a wait) completes.
struct DecodedKeys {
    DosKey Keys[3];
    int Count;
};

// How long the rest of a key is waited for: the tail of an escape sequence or a
// UTF-8 character (an SSH link may send ESC, "[" and "B" in separate packets),
// and what follows a lone Esc (Esc then a digit is a function key, Esc then a
// letter is Alt with it, also when typed by hand).
constexpr int KeySequenceWaitMs = 100;
constexpr int EscapeFollowWaitMs = 600;

constexpr int MaxHeldKeyBytes = 16;

struct KeyDecoder {
    uint8_t Held[MaxHeldKeyBytes];
    int HeldCount;
    bool Discarding;   // the rest of a sequence too long to be a key is dropped
};

DecodedKeys FeedKeyByte(KeyDecoder& decoder, uint8_t byte);
// The wait for the rest of the held bytes ran out: a lone Esc is the Esc key,
// an unfinished sequence or character is dropped.
DecodedKeys ExpireKeyDecoder(KeyDecoder& decoder);
// How long to wait for more bytes before ExpireKeyDecoder; 0 when nothing is held.
int KeyDecoderWaitMs(const KeyDecoder& decoder);

// A key sequence named by the terminal's description, taken before the
// built-in spellings (xterm, vt220, rxvt, the Linux console).
void AddTerminalKeySequence(std::string_view sequence, DosKey key);
void ClearTerminalKeySequences();

// Names for the keys of the PC keyboard that terminals send as sequences,
// and the scan codes the PC gave for them with each modifier.
enum class PcKey : uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    Center,
    BackTab,
    Count
};
enum class Modifier : uint8_t { None, Shift, Ctrl, Alt };
// 0 when the PC had no such key (Alt with keypad 5).
uint8_t PcScanCode(PcKey key, Modifier modifier);

// The DOS scan code of Alt with a letter (either case), or -1 for a non-letter.
int AltLetterScanCode(int letter);
