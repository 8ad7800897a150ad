// Terminal keys in DOS form. The terminal library hands over typed characters
// (Unicode) and key codes for the keys it recognised; the program expects the
// bytes the DOS keyboard gave: a character byte, or 0 and a scan code. An Esc
// followed at once by a letter is that letter with Alt, as terminals send it.
// Pure functions, no terminal needed.
#pragma once
#include <cstdint>

struct KeyInput {
    bool IsKeyCode;  // a key code of the terminal library (KEY_F(1) ...), else a character
    int Value;       // the key code, or the character's Unicode code point
};

// The DOS key bytes one input gives: at most an Esc and an extended key.
struct KeyBytes {
    uint8_t Bytes[3];
    int Count;
};

struct KeyDecoder {
    bool EscapePending;  // an Esc came last; the next input decides whether it is Alt
};

// Feeds one input; returns the key bytes it completes.
KeyBytes FeedKeyDecoder(KeyDecoder& decoder, KeyInput input);
// Nothing followed a pending Esc quickly: it was the Esc key itself.
KeyBytes EndKeyDecoderWait(KeyDecoder& decoder);

// The DOS scan code of a terminal key code, or -1 when the program has no such key.
int ScanCodeOfKey(int keyCode);
// The DOS scan code of Alt with a letter (either case), or -1 for a non-letter.
int AltLetterScanCode(int letter);
