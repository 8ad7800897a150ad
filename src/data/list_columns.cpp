// SPDX-License-Identifier: MIT
#include "data/list_columns.h"

#include "core/typed_number.h"
#include "data/cp437_text.h"
#include "data/exact_decimal.h"
#include "platform/clock.h"

namespace {

// A text as typed into a field: at most the field's characters, each one that
// code page 437 has (so that any text a list file holds comes back whole).
// An end marker inside the list would cut it short there.
bool StoreText(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    const char* endMarker = table.Description->EndMarker;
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
    SetFieldString(table, slot, field, bytes);
    return true;
}

bool StoreNumber(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    Real48 number;
    if (ParseTypedNumber(cell, number)) {
        SetFieldNumber(table, slot, field, number);
        return true;
    }
    reason = HasTypedNumberForm(cell) ? "beyond the range of the stored numbers (about 1.7E38)"
                                      : "not a number (digits with an optional sign, point and exponent)";
    return false;
}

// As the S/O column takes it: any entry that fits its typed width.
bool StoreOption(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    if (cell.empty() || cell.size() > static_cast<size_t>(field.Width)) {
        reason = "not Stk or Opt";
        return false;
    }
    SetFieldOption(table, slot, field, OptionOfEntry(cell));
    return true;
}

bool StoreDate(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    DosDate date;
    if (!ReadIsoDate(cell, date)) {
        reason = "not a date of the form YYYY-MM-DD";
        return false;
    }
    SetFieldDate(table, slot, field, date);
    return true;
}

}   // namespace

bool IsSecretColumn(const ListField& field) { return field.Form == FieldForm::Secret; }

std::string CellOf(const ListTable& table, int slot, const ListField& field) {
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: return Cp437ToUtf8(FieldString(table, slot, field));
        case FieldForm::Number: return ExactDecimal(FieldNumber(table, slot, field));
        case FieldForm::Option: return OptionName(FieldOption(table, slot, field));
        case FieldForm::Date: return IsoDateText(FieldDate(table, slot, field));
    }
    return "";
}

bool StoreCell(ListTable& table, int slot, const ListField& field, std::string_view cell, std::string& reason) {
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: return StoreText(table, slot, field, cell, reason);
        case FieldForm::Number: return StoreNumber(table, slot, field, cell, reason);
        case FieldForm::Option: return StoreOption(table, slot, field, cell, reason);
        case FieldForm::Date: return StoreDate(table, slot, field, cell, reason);
    }
    return false;
}
