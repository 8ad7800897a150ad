// SPDX-License-Identifier: MIT
#include "data/spreadsheet_cells.h"

#include <algorithm>

#include "core/typed_number.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t Count(std::string_view text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

// Digits grouped by thousands: one to three digits, then groups of a mark and
// three digits ("1.234.567"), at least one group; no leading zero ("0.125"
// is no thousand).
bool IsGroupedWhole(std::string_view digits, char mark) {
    size_t first = digits.find(mark);
    if (first == std::string_view::npos || first == 0 || first > 3 || digits[0] == '0') return false;
    for (size_t i = 0; i < first; ++i)
        if (!IsDigit(digits[i])) return false;
    for (size_t at = first; at < digits.size(); at += 4) {
        if (digits[at] != mark || at + 4 > digits.size()) return false;
        for (size_t i = at + 1; i < at + 4; ++i)
            if (!IsDigit(digits[i])) return false;
    }
    return true;
}

std::string Without(std::string_view text, char mark) {
    std::string out;
    for (char c : text)
        if (c != mark) out += c;
    return out;
}

std::string Replaced(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// The cell with its marks made the typed form's: false when one mark could
// mean either and the cell is ambiguous.
bool PlainForm(std::string_view cell, NumberMarks marks, std::string& number) {
    const bool hasSign = !cell.empty() && (cell[0] == '-' || cell[0] == '+');
    const std::string sign = hasSign ? std::string(1, cell[0]) : std::string();
    std::string_view body = cell.substr(sign.size());
    size_t decimals = Count(body, marks.Decimal), groups = Count(body, marks.Grouping);
    size_t decimalAt = body.find(marks.Decimal);
    std::string_view whole = body.substr(0, decimalAt);
    if (groups > 0 && decimals <= 1 && Count(whole, marks.Grouping) == groups && IsGroupedWhole(whole, marks.Grouping)) {
        bool oneMarkAlone = decimals == 0 && groups == 1;
        if (oneMarkAlone) return false;
        number = sign;
        number += Without(whole, marks.Grouping);
        if (decimals > 0) number.append(".").append(body.substr(decimalAt + 1));
        return true;
    }
    number = decimals == 1 && groups == 0 ? sign + Replaced(body, marks.Decimal, '.') : std::string(cell);
    return true;
}

std::string MarkName(char mark) { return mark == '.' ? "point" : "comma"; }

}   // namespace

std::string WithoutBlanks(std::string_view cell) {
    size_t first = 0, end = cell.size();
    while (first < end && IsBlank(cell[first])) ++first;
    while (end > first && IsBlank(cell[end - 1])) --end;
    return std::string(cell.substr(first, end - first));
}

NumberMarks MarksOfSeparator(char separator) { return separator == ';' ? NumberMarks{',', '.'} : NumberMarks{'.', ','}; }

bool SpreadsheetNumber(std::string_view cell, NumberMarks marks, std::string& number, std::string& reason) {
    if (!PlainForm(cell, marks, number)) {
        std::string whole = Without(cell, marks.Grouping), decimal = Replaced(cell, marks.Grouping, marks.Decimal);
        reason = "the " + MarkName(marks.Grouping) + " may group thousands or mark the decimals: write " + whole +
                 " or " + decimal;
        return false;
    }
    if (HasTypedNumberForm(number)) return true;
    reason = marks.Decimal == ','
                 ? "not a number (digits with an optional sign, decimal comma or point, and exponent)"
                 : "not a number (digits with an optional sign, point and exponent)";
    return false;
}
