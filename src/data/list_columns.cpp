// SPDX-License-Identifier: MIT
#include "data/list_columns.h"

#include <cstdio>

#include "core/typed_number.h"
#include "data/cp437_text.h"
#include "data/exact_decimal.h"

namespace {

// A text as typed into a field: at most the field's characters, each one that
// code page 437 has (so that any text a list file holds comes back whole).
// An end marker inside the list would cut it short there.
bool StoreText(ListKind kind, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    const char* endMarker = Describe(kind).EndMarker;
    if (field.HoldsEndMarker && cell == endMarker) {
        reason = std::string(endMarker) + " marks the end of a list";
        return false;
    }
    std::string bytes;
    if (!Utf8ToCp437(cell, bytes, reason)) return false;
    if (bytes.size() > static_cast<size_t>(field.Width)) {
        reason = "longer than " + std::to_string(field.Width) + " characters";
        return false;
    }
    SetFieldString(kind, slot, field, bytes);
    return true;
}

bool StoreNumber(ListKind kind, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    Real48 number;
    if (ParseTypedNumber(cell, number)) {
        SetFieldNumber(kind, slot, field, number);
        return true;
    }
    reason = HasTypedNumberForm(cell) ? "beyond the range of the stored numbers (about 1.7E38)"
                                      : "not a number (digits with an optional sign, point and exponent)";
    return false;
}

// As the S/O column takes it: any entry that fits its typed width.
bool StoreOption(ListKind kind, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    if (cell.empty() || cell.size() > static_cast<size_t>(field.Width)) {
        reason = "not Stk or Opt";
        return false;
    }
    SetFieldOption(kind, slot, field, OptionOfEntry(cell));
    return true;
}

// --- dates ------------------------------------------------------------------

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool DigitsAt(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::string DateCell(DosDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.Year, date.Month, date.Day);
    return text;
}

bool StoreDate(ListKind kind, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    int year = 0, month = 0, day = 0;
    bool valid = cell.size() == 10 && cell[4] == '-' && cell[7] == '-' && DigitsAt(cell, 0, 4, year) &&
                 DigitsAt(cell, 5, 2, month) && DigitsAt(cell, 8, 2, day) && year >= 1 && month >= 1 && month <= 12 &&
                 day >= 1 && day <= DaysInMonth(year, month);
    if (!valid) {
        reason = "not a date of the form YYYY-MM-DD";
        return false;
    }
    SetFieldDate(kind, slot, field,
                 {static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day)});
    return true;
}

}   // namespace

bool IsSecretColumn(const ListField& field) { return field.Form == FieldForm::Secret; }

std::string CellOf(ListKind kind, int slot, const ListField& field) {
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: return Cp437ToUtf8(FieldString(kind, slot, field));
        case FieldForm::Number: return ExactDecimal(FieldNumber(kind, slot, field));
        case FieldForm::Option: return OptionName(FieldOption(kind, slot, field));
        case FieldForm::Date: return DateCell(FieldDate(kind, slot, field));
    }
    return "";
}

bool StoreCell(ListKind kind, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: return StoreText(kind, slot, field, cell, reason);
        case FieldForm::Number: return StoreNumber(kind, slot, field, cell, reason);
        case FieldForm::Option: return StoreOption(kind, slot, field, cell, reason);
        case FieldForm::Date: return StoreDate(kind, slot, field, cell, reason);
    }
    return false;
}
