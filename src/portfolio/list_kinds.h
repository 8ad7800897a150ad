// SPDX-License-Identifier: MIT
// What each kind of list is, said once: its table and file, its end marker and
// blank record, the words the program uses for it, and a field table that
// names every field of the record (the column name kalvano-data uses, the
// title of its column on screen), where it lives, how wide it is typed, how it
// is shown, what storing a typed entry into it does, and what it is to the
// rest of the program (the item's keys, its quantity, unit price and worth).
// The tables (portfolio/list_table.h), the screens, the report, the history,
// the kept edits, the loaders and kalvano-data read these descriptions; a list
// kind is its description and nothing else.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/pstring.h"
#include "settings/settings.h"

// The lists of the program, each a table of the program's state.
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
    Revalues = 2,          // the item's worth (and its price date) follows
    Reprices = 4,          // the unit price follows from the worth typed
    SpreadsQuote = 8,      // every item of the same first key takes the quote
    RefusedQuietly = 16,   // an entry that is no number is refused without a beep
    LeadingZeros = 32,     // digits whose leading zeros count (a spreadsheet drops them)
};

// What a field is to the rest of the program beyond the screen.
enum class FieldRole : uint8_t {
    None,
    FirstKey,      // which item it is, first: the fund number, the kind
    SecondKey,     // and second: the account number, the symbol
    Describes,     // the item's description or name
    Quantity,      // the shares held
    UnitPrice,     // the price of one share
    Worth,         // quantity times unit price, as stored
    PriceDate,     // the day the unit price was last typed
};

struct ListField {
    const char* Name;    // the column's name in a spreadsheet
    const char* Title;   // over its column on screen and in a report
    int Offset;          // of the field in the record
    FieldForm Form;
    int Width;   // the characters an entry may have; a number's columns on screen
    int Decimals;
    uint8_t Store;   // StoreRule flags
    bool HoldsEndMarker;
    const char* Blank;   // a text field's text in a blank record (numbers are zero, a date is Today)
    FieldRole Role;
};

// How a journal names an item's holding: a commodity named by one of its keys
// (after a prefix), held in an account of a group under Assets.
struct HoldingNaming {
    FieldRole CommodityKey;       // the key whose text names the commodity
    const char* CommodityPrefix;  // before it: "F" for a fund
    const char* Group;            // Assets:<Group>:...
    const char* OtherGroupKey;    // an item whose first key reads so ...
    const char* OtherGroup;       // ... is held in this group instead (null: none)
    bool AccountHasSecondKey;     // the account ends in the second key after the commodity
};

struct ListDescription {
    const char* Noun;        // "account": "two account files"
    const char* Article;     // before the noun: "an account list"
    const char* ItemsNoun;   // "fund accounts": "The fund accounts of MAIN.ACT"
    int RecordSize;
    int RecordCount;           // the slots of the table and of the file, 1 to RecordCount
    const char* Extension;     // of the file, after the name the settings give
    const char* EndMarker;     // in the field that HoldsEndMarker
    bool PrivateFile;          // readable by its owner alone (it holds security codes)
    const ListField* Fields;   // in record order
    int FieldCount;
    PString<8> SettingsRecord::*FileName;   // of the settings record, before the extension
    HoldingNaming Holding;
};

const ListDescription& Describe(ListKind kind);
// The field of that name, or null.
const ListField* FindField(const ListDescription& list, std::string_view name);
// The field that holds the end marker: the fund number, the symbol.
const ListField& KeyField(const ListDescription& list);
// The field of that role, or null.
const ListField* FieldWithRole(const ListDescription& list, FieldRole role);
// The field of a role every list has (its keys, quantity, unit price and worth).
const ListField& RoleField(const ListDescription& list, FieldRole role);

// "an account list", "a stock list".
std::string ListNounPhrase(const ListDescription& list, std::string_view what);

// An entry that begins with O or o makes an option, any other a stock.
uint8_t OptionOfEntry(std::string_view entry);
// "Stk", "Opt", or "???" for a damaged kind byte.
std::string OptionName(uint8_t option);
