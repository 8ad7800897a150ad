// SPDX-License-Identifier: MIT
// Typing into the columns of the account and stock screens. The first printable
// key opens an entry in a highlighted box as wide as the field; Enter or an
// arrow stores it whole (a field is always retyped, never edited in place).
#include <string>
#include <string_view>

#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "core/typed_number.h"
#include "ui/screen_kit.h"

namespace {

enum AccountField {
    FundNumberField = 1,
    DescriptionField,
    AccountNumberField,
    SecurityCodeField,
    AccountSharesField,
    YieldField,
    AccountPriceField,
    ValueField
};
enum StockField {
    KindField = 1,
    SymbolField,
    NameField,
    StockSharesField,
    RefPriceField,
    StockPriceField,
    StockValueField,
    DateField
};

constexpr int LastAccountField = ValueField;
constexpr int LastStockField = StockPriceField;   // value and date are never typed into

// Accounts that keep this fund number (just added, never numbered) share no quotes.
constexpr std::string_view UnnumberedFund = "000";
// The entry being typed; never longer than the field's width.
std::string EditBuffer;

int FieldColumn(int field) { return ColumnPositions[ScreenMode][field]; }

int FieldWidth() { return FieldWidths[ScreenMode][FieldCursor]; }

bool IsEditableField() {
    return FieldCursor >= 1 && FieldCursor <= (OnStockScreen() ? LastStockField : LastAccountField);
}

// An entry may only go into an item of the list: never into a slot behind it.
bool CurrentIsListItem() {
    return CurrentItem >= 1 && CurrentItem <= CountOfList() && CurrentItem <= TableSlots && ItemOnPage(CurrentItem);
}

bool IsPrintable(int key) { return !ExtendedKey && key >= 0x20 && key <= 0x7E; }

bool IsArrow(int key) { return ExtendedKey && (key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight); }

// The security code is echoed as asterisks and never drawn in the clear.
bool EchoMasked() { return !OnStockScreen() && FieldCursor == SecurityCodeField; }

char Echo(int key) { return EchoMasked() ? '*' : static_cast<char>(key); }

void WriteAt(int column, int row, std::string_view text) {
    MoveCursor(column, row);
    WriteInRow(text);
}

// month/day/yy, padded so that the 8 columns of the date are always covered
// when month and day take fewer than four digits.
std::string PaddedPriceDate(const StockItem& item) {
    DosDate date = PriceDate(item);
    int digits = static_cast<int>(std::to_string(date.Month).size() + std::to_string(date.Day).size());
    int padding = 4 - digits;
    return PriceDateText(item) + std::string(padding > 0 ? padding : 0, ' ');
}

void PaintAccountField(int item, int field) {
    const FundAccount& account = Accounts[item];
    int row = RowOfItem(item);
    switch (field) {
        case FundNumberField: WriteAt(FieldColumn(field), row, Text(account.FundNumber)); break;
        case DescriptionField: WriteAt(FieldColumn(field), row, Text(account.Description)); break;
        case AccountNumberField: WriteAt(FieldColumn(field), row, Text(account.AccountNumber)); break;
        case SecurityCodeField:
            WriteAt(FieldColumn(field), row, std::string(Text(account.SecurityCode).size(), '*'));
            break;
        case AccountSharesField: WriteAt(FieldColumn(field), row, FormatFixed(account.Shares, 8, 1)); break;
        case YieldField: WriteAt(FieldColumn(field), row, FormatFixed(account.Yield, 5, 2)); break;
        case AccountPriceField: WriteAt(FieldColumn(field), row, FormatFixed(account.Price, 6, 2)); break;
        case ValueField:
            WriteAt(FieldColumn(AccountPriceField), row, FormatFixed(account.Price, 6, 2));
            WriteAt(FieldColumn(ValueField), row, FormatFixed(account.Value, 10, 2));
            break;
        default: break;
    }
}

void PaintStockValueAndDate(const StockItem& item, int row) {
    WriteAt(FieldColumn(StockValueField), row, FormatFixed(item.Value, 10, 2));
    WriteAt(FieldColumn(DateField), row, PaddedPriceDate(item));
}

void PaintStockField(int item, int field) {
    const StockItem& stock = Stocks[item];
    int row = RowOfItem(item);
    switch (field) {
        case KindField: WriteAt(FieldColumn(field), row, KindName(stock.Kind)); break;
        case SymbolField: WriteAt(FieldColumn(field), row, Text(stock.Symbol)); break;
        case NameField: WriteAt(FieldColumn(field), row, Text(stock.Name)); break;
        case StockSharesField:
            WriteAt(FieldColumn(field), row, FormatFixed(stock.Shares, 6, 0));
            PaintStockValueAndDate(stock, row);
            break;
        case RefPriceField: WriteAt(FieldColumn(field), row, FormatFixed(stock.RefPrice, 8, 3)); break;
        case StockPriceField:
            WriteAt(FieldColumn(field), row, FormatFixed(stock.Price, 8, 3));
            PaintStockValueAndDate(stock, row);
            break;
        default: break;
    }
}

// An item off the page has no row of its own: nothing is drawn for it.
void PaintItemField(int item, int field) {
    if (item < 1 || item > TableSlots || !ItemOnPage(item)) return;
    if (OnStockScreen())
        PaintStockField(item, field);
    else
        PaintAccountField(item, field);
}

// Reads the entry as a number; a refused entry beeps when `beep` says so.
bool ReadEntryNumber(Real48& number, bool beep = true) {
    if (ParseTypedNumber(EditBuffer, number)) return true;
    if (beep) Beep();
    return false;
}

void StoreAccountField() {
    FundAccount& account = Accounts[CurrentItem];
    Real48 number;
    if (!EditBuffer.empty()) {
        switch (FieldCursor) {
            case FundNumberField: Assign(account.FundNumber, EditBuffer); break;
            case DescriptionField: Assign(account.Description, EditBuffer); break;
            case AccountNumberField: Assign(account.AccountNumber, EditBuffer); break;
            case SecurityCodeField: Assign(account.SecurityCode, EditBuffer); break;
            case AccountSharesField:
                if (!ReadEntryNumber(number)) return;
                account.Shares = number;
                RevalueAccount(CurrentItem);
                break;
            case YieldField:
                if (!ReadEntryNumber(number)) return;
                account.Yield = number;
                break;
            case AccountPriceField:
                if (!ReadEntryNumber(number)) return;
                account.Price = number;
                RevalueAccount(CurrentItem);
                break;
            case ValueField:
                if (!ReadEntryNumber(number, false)) return;
                account.Value = number;
                PriceFromValue(CurrentItem);
                break;
            default: break;
        }
    }
    if (FieldCursor == YieldField || FieldCursor == AccountPriceField) SpreadFundQuote();
}

void StoreStockField() {
    if (EditBuffer.empty()) return;
    StockItem& stock = Stocks[CurrentItem];
    Real48 number;
    switch (FieldCursor) {
        case KindField: stock.Kind = (EditBuffer[0] == 'O' || EditBuffer[0] == 'o') ? 1 : 0; break;
        case SymbolField: Assign(stock.Symbol, EditBuffer); break;
        case NameField: Assign(stock.Name, EditBuffer); break;
        case StockSharesField:
            if (!ReadEntryNumber(number)) return;
            stock.Shares = number;
            RevalueStock(CurrentItem);
            break;
        case RefPriceField:
            if (!ReadEntryNumber(number)) return;
            stock.RefPrice = number;
            break;
        case StockPriceField:
            if (!ReadEntryNumber(number)) return;
            stock.Price = number;
            RevalueStock(CurrentItem);
            break;
        default: break;
    }
}

// Opens the box with the first character and puts the cursor behind it.
void OpenEntryBox(int key) {
    int column = FieldColumn(FieldCursor);
    int row = RowOfItem(CurrentItem);
    UseScheme(Highlight);
    WriteAt(column, row, std::string(1, Echo(key)) + std::string(FieldWidth() - 1, ' '));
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

void PaintField() { PaintItemField(CurrentItem, FieldCursor); }

void SpreadFundQuote() {
    if (OnStockScreen() || (FieldCursor != YieldField && FieldCursor != AccountPriceField)) return;
    const FundAccount& current = Accounts[CurrentItem];
    std::string fund = Text(current.FundNumber);
    Real48 price = current.Price;
    Real48 yield = current.Yield;
    UseScheme(Normal);
    for (int i = 1; fund != UnnumberedFund && i <= ShownCount && i <= TableSlots; ++i) {
        FundAccount& account = Accounts[i];
        if (Text(account.FundNumber) != fund) continue;
        if (FieldCursor == YieldField) {
            account.Yield = yield;
        } else {
            account.Price = price;
            RevalueAccount(i);
        }
        PaintItemFields(i);
    }
    PaintTotal();
}

void StoreField() {
    if (!CurrentIsListItem() || !IsEditableField()) return;
    if (OnStockScreen())
        StoreStockField();
    else
        StoreAccountField();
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
