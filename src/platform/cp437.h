// Code page 437, the character set of the text screen, and its Unicode glyphs.
#pragma once
#include <cstdint>

// The glyph each byte shows on the screen. The control range shows its symbols
// (smileys, card suits, arrows ...), as video memory does; 00h shows a blank.
extern const char32_t Cp437ToUnicode[256];

// The byte whose glyph is the code point, or -1 when code page 437 has none.
// A blank is 20h, never 00h.
int UnicodeToCp437(char32_t codePoint);

// Writes the UTF-8 form of a code point into out (no terminating zero) and
// returns its length, 1 to 4; code points beyond Unicode come out as U+FFFD.
int EncodeUtf8(char32_t codePoint, char out[4]);
