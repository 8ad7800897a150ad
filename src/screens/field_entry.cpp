// SPDX-License-Identifier: MIT
// Typing into the columns of the account and stock screens. The first printable
// key opens an entry in a highlighted box as wide as the field; Enter or an
// arrow stores it whole (a field is always retyped, never edited in place).
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "portfolio/list_table.h"
#include "portfolio/stocks.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "core/typed_number.h"
#include "ui/screen_kit.h"

namespace {

int FieldColumn(const ListScreenState& state, int field) { return ColumnOf(state, field); }

int FieldWidth(const ListScreenState& state) { return FieldUnder(state, state.FieldCursor).Width; }

bool IsEditableField(const ListScreenState& state) {
    return state.FieldCursor >= 1 && state.FieldCursor <= ScreenFields &&
           (FieldUnder(state, state.FieldCursor).Store & Typed);
}

// An entry may only go into an item of the list: never into a slot behind it.
bool CurrentIsListItem(const ListScreenState& state) {
    return state.CurrentItem >= 1 && state.CurrentItem <= CountOfList(state) && state.CurrentItem <= TableSlots &&
           ItemOnPage(state, state.CurrentItem);
}

bool IsPrintable(KeyPress key) { return !key.Extended && key.Code >= 0x20 && key.Code <= 0x7E; }

bool IsArrow(KeyPress key) {
    return key.Extended && (key.Code == KeyUp || key.Code == KeyDown || key.Code == KeyLeft || key.Code == KeyRight);
}

// The security code is echoed as asterisks and never drawn in the clear.
bool EchoMasked(const ListScreenState& state) { return FieldUnder(state, state.FieldCursor).Form == FieldForm::Secret; }

char Echo(const ListScreenState& state, int key) { return EchoMasked(state) ? '*' : static_cast<char>(key); }

// Reads the entry as a number; a refused entry beeps when `beep` says so.
bool ReadEntryNumber(std::string_view entry, Real48& number, bool beep = true) {
    if (ParseTypedNumber(entry, number)) return true;
    if (beep) Beep();
    return false;
}

// False when the entry was refused: then nothing follows from it.
bool StoreEntry(ListScreenState& state, const ListField& field, const std::string& entry) {
    ListTable& list = ShownList(state);
    Real48 number;
    switch (field.Form) {
        case FieldForm::Text:
        case FieldForm::Secret: SetFieldString(list, state.CurrentItem, field, entry); break;
        case FieldForm::Option: SetFieldOption(list, state.CurrentItem, field, OptionOfEntry(entry)); break;
        case FieldForm::Number:
            if (!ReadEntryNumber(entry, number, !(field.Store & RefusedQuietly))) return false;
            SetFieldNumber(list, state.CurrentItem, field, number);
            break;
        case FieldForm::Date: return false;
    }
    if (field.Store & Revalues) Revalue(list, state.CurrentItem);
    if (field.Store & Reprices) Reprice(list, state.CurrentItem);
    return true;
}

// Opens the box with the first character and puts the cursor behind it.
void OpenEntryBox(ListScreenState& state, int key, std::string& entry) {
    int column = FieldColumn(state, state.FieldCursor);
    int row = RowOfItem(state, state.CurrentItem);
    UseScheme(Highlight);
    std::string box(static_cast<size_t>(FieldWidth(state)), ' ');
    box[0] = Echo(state, key);
    MoveCursor(column, row);
    WriteInRow(box);
    MoveCursor(column + 1, row);
    entry.assign(1, static_cast<char>(key));
}

void EraseLastCharacter(std::string& entry) {
    if (entry.empty()) {
        Beep();
        return;
    }
    WriteChar('\b');
    UseScheme(Highlight);
    WriteChar(' ');
    WriteChar('\b');
    entry.pop_back();
}

void AddCharacter(ListScreenState& state, int key, std::string& entry) {
    // A paste far beyond the field's room beeps once, not once a key.
    if (static_cast<int>(entry.size()) >= FieldWidth(state)) {
        BeepOnceForKeysBehind();
        return;
    }
    WriteChar(Echo(state, key));
    entry.push_back(static_cast<char>(key));
}

// Reads keys until Enter or an arrow ends the entry, and stores it; an arrow
// is handed on to move once the entry is stored.
EntryEnd TypeEntry(ListScreenState& state, std::string& entry) {
    for (;;) {
        KeyPress key = ReadKeyCode();
        bool arrow = IsArrow(key);
        if (arrow || IsCharacterKey(key, KeyEnter)) {
            SoundOwedBeep();
            StoreField(state, entry);
            return {true, arrow ? std::optional<KeyPress>(key) : std::nullopt};
        }
        if (key.Extended) continue;   // other command keys wait until the entry is stored
        if (key.Code == KeyBackspace)
            EraseLastCharacter(entry);
        else if (IsPrintable(key))
            AddCharacter(state, key.Code, entry);
        else
            Beep();
    }
}

}   // namespace

void SpreadFundQuote(ListScreenState& state) {
    if (state.FieldCursor < 1 || state.FieldCursor > ScreenFields) return;
    const ListField& quote = FieldUnder(state, state.FieldCursor);
    if (!(quote.Store & SpreadsQuote)) return;
    ListTable& list = ShownList(state);
    const ListField& fundField = KeyField(*list.Description);
    std::string fund = FieldString(list, state.CurrentItem, fundField);
    Real48 value = FieldNumber(list, state.CurrentItem, quote);
    // Accounts that keep the fund number of one just added (never numbered) share no quotes.
    bool unnumbered = fund == ShownScreen(state).NewItemKey;
    UseScheme(Normal);
    for (int i = 1; !unnumbered && i <= state.ShownCount && i <= TableSlots; ++i) {
        if (FieldString(list, i, fundField) != fund) continue;
        SetFieldNumber(list, i, quote, value);
        if (quote.Store & Revalues) Revalue(list, i);
        PaintItemFields(state, i);
    }
    PaintTotal(state);
}

void StoreField(ListScreenState& state, const std::string& entry) {
    if (!CurrentIsListItem(state) || !IsEditableField(state)) return;
    const ListField& field = FieldUnder(state, state.FieldCursor);
    if (!entry.empty() && !StoreEntry(state, field, entry)) return;
    if (field.Store & SpreadsQuote) SpreadFundQuote(state);
}

EntryEnd FieldEntry(ListScreenState& state) {
    KeyPress key = ReadKeyCode();
    if (key.Extended) {
        if (IsListKey(state, key)) return {false, key};
        Beep();
        return {};
    }
    if (key.Code == KeyEnter) return {};
    // A field the cursor cannot legally stand on takes no entry.
    if (!IsPrintable(key) || !IsEditableField(state) || !CurrentIsListItem(state)) {
        Beep();
        return {};
    }
    // The entry being typed; never longer than the field's width.
    std::string entry;
    OpenEntryBox(state, key.Code, entry);
    return TypeEntry(state, entry);
}
