// SPDX-License-Identifier: MIT
// What kalvano-data writes on standard error. Its messages quote what it was
// given (names, cells of a CSV file), so every message goes through one
// function that makes control bytes visible: an escape sequence in a cell
// never reaches the terminal, and a NUL never cuts a message short.
#pragma once
#include <string>
#include <string_view>

// The text with each control byte (C0, DEL, the C1 range) and each byte that
// is not UTF-8 written as \xNN; letters of any script stay as they are.
std::string PrintableText(std::string_view text);

// "kalvano-data: " and the message, made printable, on one line of standard error.
void WriteMessage(std::string_view message);
// The message as it is, made printable, on one line of standard error.
void WriteMessageLine(std::string_view line);
