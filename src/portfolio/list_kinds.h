// SPDX-License-Identifier: MIT
// What each kind of list is, said once: its table and file, its end marker and
// blank record, and a field table that names every field of the record (the
// column name kalvano-data uses), where it lives, how wide it is typed, how it
// is shown and what storing a typed entry into it does. The screens, the
// report, the kept edits, the loaders and kalvano-data read these tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/pstring.h"
#include "core/real48.h"
#include "platform/clock.h"

enum class ListKind : uint8_t { Accounts, Stocks };
constexpr ListKind ListKinds[] = {ListKind::Accounts, ListKind::Stocks};

// How a field's bytes are kept and shown.
enum class FieldForm : uint8_t {
    Text,     // a text of at most Width characters (a length byte, then Width bytes)
    Secret,   // a text shown as one asterisk a character, never in the clear
    Number,   // a Real48, shown in Width columns with Decimals
    Option,   // the kind byte of a stock item: 0 stock, 1 option
    Date,     // year, month and day, three 16-bit words
};

// What storing a typed entry into the field does: flags.
enum StoreRule : uint8_t {
    NotTyped = 0,          // the field is never typed into
    Typed = 1,             // the entry is stored as its form reads it
    Revalues = 2,          // the item's value (and a stock's price date) follows
    Reprices = 4,          // the price follows from the value typed
    SpreadsQuote = 8,      // every account of the same fund takes the quote
    RefusedQuietly = 16,   // an entry that is no number is refused without a beep
};

struct ListField {
    const char* Name;   // the column's name in a spreadsheet
    int Offset;         // of the field in the record
    FieldForm Form;
    int Width;   // the characters an entry may have; a number's columns on screen
    int Decimals;
    uint8_t Store;   // StoreRule flags
    bool HoldsEndMarker;
    const char* Blank;   // a text field's text in a blank record (numbers are zero, a date is Today)
};

struct ListDescription {
    ListKind Kind;
    int RecordSize;
    int RecordCount;           // the slots of the table and of the file, 1 to RecordCount
    const char* Extension;     // of the file, after the name the settings give
    const char* EndMarker;     // in the field that HoldsEndMarker
    bool PrivateFile;          // readable by its owner alone (it holds security codes)
    const ListField* Fields;   // in record order
    int FieldCount;
    char* (*Record)(int slot);
    int* Count;   // the items before the end marker
    void (*Revalue)(int slot);
    void (*Reprice)(int slot);    // null where no field Reprices
    Real48 (*Worth)(int slot);    // shares times price, as the total sums it
    const PString<8>& FileName;   // of the settings record, before the extension
};

const ListDescription& Describe(ListKind kind);
// The field of that name, or null.
const ListField* FindField(ListKind kind, std::string_view name);
// The field that holds the end marker: the fund number, the symbol.
const ListField& KeyField(ListKind kind);

char* RecordOf(ListKind kind, int slot);
int& CountOf(ListKind kind);
// The file on disk: the settings' name and the extension. A name of the
// settings record that is no DOS name is no file: empty, so nothing is read or
// written under it, and the user is asked as for a missing file.
std::string ListFilePath(ListKind kind);
bool IsEndMarker(ListKind kind, int slot);
void CountList(ListKind kind);   // counts the list anew from the table
// The sum of shares times price over the list's items: a stored value that
// differs from it is not summed.
Real48 ListTotal(ListKind kind);
void BlankRecord(ListKind kind, int slot);
void CopyRecord(ListKind kind, int to, int from);
void SwapRecords(ListKind kind, int first, int second);

// An entry that begins with O or o makes an option, any other a stock.
uint8_t OptionOfEntry(std::string_view entry);
// "Stk", "Opt", or "???" for a damaged kind byte.
std::string OptionName(uint8_t option);

// The field's text as the screens and the report show it (a secret as
// asterisks, a number in its columns, a date as DateText writes it).
std::string FieldText(ListKind kind, int slot, const ListField& field);

// The parts of a field, by its form.
std::string FieldString(ListKind kind, int slot, const ListField& field);   // Text, Secret
void SetFieldString(ListKind kind, int slot, const ListField& field, std::string_view text);
Real48 FieldNumber(ListKind kind, int slot, const ListField& field);
void SetFieldNumber(ListKind kind, int slot, const ListField& field, Real48 number);
uint8_t FieldOption(ListKind kind, int slot, const ListField& field);
void SetFieldOption(ListKind kind, int slot, const ListField& field, uint8_t option);
DosDate FieldDate(ListKind kind, int slot, const ListField& field);
void SetFieldDate(ListKind kind, int slot, const ListField& field, DosDate date);
