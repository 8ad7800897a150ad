// SPDX-License-Identifier: MIT
// Typing into the columns of the account and stock screens. The first printable
// key opens an entry in a highlighted box as wide as the field; Enter or an
// arrow stores it whole (a field is always retyped, never edited in place).
#include <string>
#include <string_view>

#include "platform/console.h"
#include "portfolio/list_kinds.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "screens/list_screens.h"
#include "core/typed_number.h"
#include "ui/screen_kit.h"

namespace {

// Accounts that keep this fund number (just added, never numbered) share no quotes.
constexpr std::string_view UnnumberedFund = "000";
// The entry being typed; never longer than the field's width.
std::string EditBuffer;

int FieldColumn(int field) { return ColumnOf(field); }

int FieldWidth() { return FieldUnder(FieldCursor).Width; }

bool IsEditableField() { return FieldCursor >= 1 && FieldCursor <= ScreenFields && (FieldUnder(FieldCursor).Store & Typed); }

// An entry may only go into an item of the list: never into a slot behind it.
bool CurrentIsListItem() {
    return CurrentItem >= 1 && CurrentItem <= CountOfList() && CurrentItem <= TableSlots && ItemOnPage(CurrentItem);
}

bool IsPrintable(int key) { return !ExtendedKey && key >= 0x20 && key <= 0x7E; }

bool IsArrow(int key) { return ExtendedKey && (key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight); }

// The security code is echoed as asterisks and never drawn in the clear.
bool EchoMasked() { return FieldUnder(FieldCursor).Form == FieldForm::Secret; }

char Echo(int key) { return EchoMasked() ? '*' : static_cast<char>(key); }

// Reads the entry as a number; a refused entry beeps when `beep` says so.
bool ReadEntryNumber(Real48& number, bool beep = true) {
    if (ParseTypedNumber(EditBuffer, number)) return true;
    if (beep) Beep();
    return false;
}

// False when the entry was refused: then nothing follows from it.
bool StoreEntry(const ListField& field) {
    ListKind kind = ShownList();
    Real48 number;
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: SetFieldString(kind, CurrentItem, field, EditBuffer); break;
        case FieldForm::Option: SetFieldOption(kind, CurrentItem, field, OptionOfEntry(EditBuffer)); break;
        case FieldForm::Number:
            if (!ReadEntryNumber(number, !(field.Store & RefusedQuietly))) return false;
            SetFieldNumber(kind, CurrentItem, field, number);
            break;
        case FieldForm::Date: return false;
    }
    const ListDescription& list = Describe(kind);
    if (field.Store & Revalues) list.Revalue(CurrentItem);
    if ((field.Store & Reprices) && list.Reprice != nullptr) list.Reprice(CurrentItem);
    return true;
}

// Opens the box with the first character and puts the cursor behind it.
void OpenEntryBox(int key) {
    int column = FieldColumn(FieldCursor);
    int row = RowOfItem(CurrentItem);
    UseScheme(Highlight);
    std::string box(static_cast<size_t>(FieldWidth()), ' ');
    box[0] = Echo(key);
    MoveCursor(column, row);
    WriteInRow(box);
    MoveCursor(column + 1, row);
    EditBuffer.assign(1, static_cast<char>(key));
}

void EraseLastCharacter() {
    if (EditBuffer.empty()) {
        Beep();
        return;
    }
    WriteChar('\b');
    UseScheme(Highlight);
    WriteChar(' ');
    WriteChar('\b');
    EditBuffer.pop_back();
}

void AddCharacter(int key) {
    if (static_cast<int>(EditBuffer.size()) >= FieldWidth()) {
        Beep();
        return;
    }
    WriteChar(Echo(key));
    EditBuffer.push_back(static_cast<char>(key));
}

// Reads keys until Enter or an arrow ends the entry.
void TypeEntry() {
    for (;;) {
        int key = ReadKeyCode();
        if (IsArrow(key)) {
            LastKey = key;
            CommitField();
            ListCommand(key);
            return;
        }
        if (ExtendedKey) continue;   // other command keys wait until the entry is stored
        if (key == KeyEnter) {
            CommitField();
            return;
        }
        if (key == KeyBackspace)
            EraseLastCharacter();
        else if (IsPrintable(key))
            AddCharacter(key);
        else
            Beep();
    }
}

}   // namespace

void SpreadFundQuote() {
    if (FieldCursor < 1 || FieldCursor > ScreenFields) return;
    const ListField& quote = FieldUnder(FieldCursor);
    if (!(quote.Store & SpreadsQuote)) return;
    ListKind kind = ShownList();
    const ListDescription& list = Describe(kind);
    const ListField& fundField = KeyField(kind);
    std::string fund = FieldString(kind, CurrentItem, fundField);
    Real48 value = FieldNumber(kind, CurrentItem, quote);
    UseScheme(Normal);
    for (int i = 1; fund != UnnumberedFund && i <= ShownCount && i <= TableSlots; ++i) {
        if (FieldString(kind, i, fundField) != fund) continue;
        SetFieldNumber(kind, i, quote, value);
        if (quote.Store & Revalues) list.Revalue(i);
        PaintItemFields(i);
    }
    PaintTotal();
}

void StoreField() {
    if (!CurrentIsListItem() || !IsEditableField()) return;
    const ListField& field = FieldUnder(FieldCursor);
    if (!EditBuffer.empty() && !StoreEntry(field)) return;
    if (field.Store & SpreadsQuote) SpreadFundQuote();
}

void CommitField() {
    if (!IsEditableField()) return;
    StoreField();
    int column = FieldColumn(FieldCursor);
    int row = RowOfItem(CurrentItem);
    UseScheme(Normal);
    // The whole row, not the box alone: the box goes, the values that depend on
    // the entry follow it, and a number that was wider than its column before
    // leaves nothing behind.
    PaintItemFields(CurrentItem);
    MoveCursor(column, row);
    PaintTotal();
}

void FieldEntry() {
    EditBuffer.clear();
    LastKey = ReadKeyCode();
    if (ExtendedKey) {
        if (IsListKey(LastKey))
            ListCommand(LastKey);
        else
            Beep();
        return;
    }
    if (LastKey == KeyEnter) return;
    // A field the cursor cannot legally stand on takes no entry.
    if (!IsPrintable(LastKey) || !IsEditableField() || !CurrentIsListItem()) {
        Beep();
        return;
    }
    OpenEntryBox(LastKey);
    TypeEntry();
}
