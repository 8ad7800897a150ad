// SPDX-License-Identifier: MIT
// Code page 437, the character set of the text screen, and its Unicode glyphs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The glyph each byte shows on the screen. The control range shows its symbols
// (smileys, card suits, arrows ...), as video memory does; 00h shows a blank.
extern const char32_t Cp437ToUnicode[256];

// The byte whose glyph is the code point, or -1 when code page 437 has none.
// A blank is 20h, never 00h.
int UnicodeToCp437(char32_t codePoint);

// Writes the UTF-8 form of a code point into out (no terminating zero) and
// returns its length, 1 to 4; code points beyond Unicode come out as U+FFFD.
int EncodeUtf8(char32_t codePoint, char out[4]);

// Each byte as the UTF-8 form of the glyph the screen shows for it (00h, which
// shows a blank, becomes a blank).
std::string Cp437ToUtf8(std::string_view bytes);

// How many of the bytes at the start are ASCII (below 80h).
size_t AsciiPrefixLength(std::string_view bytes);

// The code point of the UTF-8 sequence at the start of bytes and its length,
// 1 to 4; 0 when the bytes there are not UTF-8 (a stray continuation byte, an
// overlong form, a surrogate, a sequence cut short).
int DecodeUtf8(std::string_view bytes, char32_t& codePoint);

// The one conversion from UTF-8 to code page 437 bytes, written from the
// start of out (which may be the text's own bytes: the output never grows);
// length is how many. With Utf8Faults::Keep it never fails: a byte that is not
// UTF-8 stays (code page 437 already), a byte order mark is dropped, a letter
// the code page has not becomes '?'. With Utf8Faults::Refuse the first of
// these, or a control character, ends it with false and is told in fault.
enum class Utf8Faults { Keep, Refuse };
struct Utf8Fault {
    size_t At = 0;               // where in the text
    char32_t CodePoint = 0;      // the letter the code page has not
    bool NotUtf8 = false;        // or: the bytes there are not UTF-8
};
bool ConvertUtf8ToCp437(std::string_view text, char* out, size_t& length, Utf8Faults faults, Utf8Fault& fault);

// Text of a file that may have been written on Linux, in code page 437: each
// UTF-8 sequence becomes the code page 437 byte of its letter ('?' where the
// code page has none; a byte order mark is dropped), and a byte that is not
// UTF-8 is taken as code page 437 already, as a file from DOS is.
std::string Utf8ToCp437(std::string_view text);
// The same, in place (the text never grows).
void ConvertUtf8ToCp437(std::string& text);
