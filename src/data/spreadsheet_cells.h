// SPDX-License-Identifier: MIT
// The cells of a CSV file as spreadsheets write them, made what the list's
// fields take: blanks around a code or a number dropped, a decimal comma or
// digits grouped by thousands made a plain number, a cell whose mark could
// mean either refused rather than guessed.
#pragma once
#include <string>
#include <string_view>

// The cell without blanks (spaces and tabs) at either end.
std::string WithoutBlanks(std::string_view cell);

// The marks of a file's number cells: a file separated by semicolons is what a
// spreadsheet with a decimal comma saves (points then group thousands, though
// some such files still mark decimals with a point); any other file has
// decimal points (commas group thousands).
struct NumberMarks {
    char Decimal;
    char Grouping;
};
NumberMarks MarksOfSeparator(char separator);

// A number cell as the screens would take it typed: "1.234,5" is 1234.5 in a
// file with decimal commas, "1,234.5" in one with points. False, with the
// reason, when the cell is no number, or when its one mark could group
// thousands or mark decimals ("1.000" in a file of decimal commas: a thousand
// or one?); the reason then says how to write either.
bool SpreadsheetNumber(std::string_view cell, NumberMarks marks, std::string& number, std::string& reason);
