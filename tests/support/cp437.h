// SPDX-License-Identifier: MIT
// The program's characters: code page 437 as it draws it in UTF-8.
#pragma once

// Code page 437 byte of a Unicode character as the program draws it; '?' when none.
unsigned char Cp437FromUnicode(char32_t c);
// The Unicode character the program shows for a code page 437 byte.
char32_t UnicodeFromCp437(unsigned char c);
