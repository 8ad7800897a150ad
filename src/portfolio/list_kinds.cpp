// SPDX-License-Identifier: MIT
#include "portfolio/list_kinds.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/date.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "platform/files.h"
#include "settings/settings.h"

namespace {

// Describes both lists as tables of fields, so that one set of functions can read, change, blank
// and count accounts and stocks alike. Describe leads from a ListKind to its record size, count
// and functions; FindField or KeyField picks a field, and the accessors add its offset to the
// record's address and copy bytes in or out. They work on the live tables and check neither the
// slot nor the field's form, so the caller must get both right. The setters leave dependent values
// and the list's count as they were.
constexpr const char* OptionNames[] = {"Stk", "Opt"};
constexpr char UnknownOptionName[] = "???";

#define AT(record, field) static_cast<int>(offsetof(record, field))

// For a text field the width is its storage capacity and must match the PString in the record,
// since SetFieldString clears and fills that many bytes. For a number it is only the width it is
// formatted to: Shares is shown in 8 characters with one decimal but stored as a Real48.
constexpr ListField AccountFields[] = {
    {"FundNumber", AT(FundAccount, FundNumber), FieldForm::Text, 3, 0, Typed, true, "END"},
    {"Description", AT(FundAccount, Description), FieldForm::Text, 23, 0, Typed, false, "New Account            "},
    {"AccountNumber", AT(FundAccount, AccountNumber), FieldForm::Text, 10, 0, Typed, false, "0000000000"},
    {"SecurityCode", AT(FundAccount, SecurityCode), FieldForm::Secret, 4, 0, Typed, false, "4952"},
    {"Shares", AT(FundAccount, Shares), FieldForm::Number, 8, 1, Typed | Revalues, false, nullptr},
    {"Price", AT(FundAccount, Price), FieldForm::Number, 6, 2, Typed | Revalues | SpreadsQuote, false, nullptr},
    {"Yield", AT(FundAccount, Yield), FieldForm::Number, 5, 2, Typed | SpreadsQuote, false, nullptr},
    {"Value", AT(FundAccount, Value), FieldForm::Number, 10, 2, Typed | Reprices | RefusedQuietly, false, nullptr},
};

// Date has the offset of PriceYear but stands for three members, year, month and day, which are
// read and written together as one DosDate.
constexpr ListField StockFields[] = {
    {"Kind", AT(StockItem, Kind), FieldForm::Option, 3, 0, Typed, false, nullptr},
    {"Symbol", AT(StockItem, Symbol), FieldForm::Text, 7, 0, Typed, true, "@@@"},
    {"Name", AT(StockItem, Name), FieldForm::Text, 20, 0, Typed, false, "Insert name here    "},
    {"Price", AT(StockItem, Price), FieldForm::Number, 8, 3, Typed | Revalues, false, nullptr},
    {"RefPrice", AT(StockItem, RefPrice), FieldForm::Number, 8, 3, Typed, false, nullptr},
    {"Date", AT(StockItem, PriceYear), FieldForm::Date, 8, 0, NotTyped, false, nullptr},
    {"Shares", AT(StockItem, Shares), FieldForm::Number, 6, 0, Typed | Revalues, false, nullptr},
    {"Value", AT(StockItem, Value), FieldForm::Number, 10, 2, NotTyped, false, nullptr},
};

#undef AT

// FieldDate and SetFieldDate copy six bytes starting at PriceYear, so month and day must follow it
// at 2 and 4 bytes, or a date would spill into other members.
static_assert(offsetof(StockItem, PriceMonth) == offsetof(StockItem, PriceYear) + 2 &&
              offsetof(StockItem, PriceDay) == offsetof(StockItem, PriceYear) + 4 && sizeof(DosDate) == 6);

// The entries must stand in the order of the ListKind values, because Describe uses the kind as
// the index. Stocks have no function that derives a price from a value, which fits their Value
// field being NotTyped.
const ListDescription Descriptions[] = {
    {ListKind::Accounts, sizeof(FundAccount), TableSlots, ".ACT", "END", true, AccountFields,
     static_cast<int>(std::size(AccountFields)), [](int slot) { return reinterpret_cast<char*>(&Accounts[slot]); },
     &AccountCount, RevalueAccount, PriceFromValue,
     [](int slot) { return Accounts[slot].Shares * Accounts[slot].Price; }, Settings.AccountFileName},
    {ListKind::Stocks, sizeof(StockItem), TableSlots, ".STK", "@@@", false, StockFields,
     static_cast<int>(std::size(StockFields)), [](int slot) { return reinterpret_cast<char*>(&Stocks[slot]); },
     &StockCount, RevalueStock, nullptr, [](int slot) { return Stocks[slot].Shares * Stocks[slot].Price; },
     Settings.StockFileName},
};

char* FieldBytes(ListKind kind, int slot, const ListField& field) { return RecordOf(kind, slot) + field.Offset; }

// Copying the bytes works at any address; the packed records give no promise that a field is
// aligned for its type.
template <typename Value>
Value Load(const char* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename Value>
void Keep(char* bytes, const Value& value) {
    std::memcpy(bytes, &value, sizeof value);
}

}   // namespace

const ListDescription& Describe(ListKind kind) { return Descriptions[static_cast<int>(kind)]; }

// The name must match exactly, case included; any other name gives nullptr, which the caller has
// to check.
const ListField* FindField(ListKind kind, std::string_view name) {
    const ListDescription& list = Describe(kind);
    for (int i = 0; i < list.FieldCount; ++i)
        if (name == list.Fields[i].Name) return &list.Fields[i];
    return nullptr;
}

// Finds the field that holds the end marker: FundNumber for accounts, Symbol for stocks. The loop
// stops at the last field, so a list without a marked field would get that one.
const ListField& KeyField(ListKind kind) {
    const ListDescription& list = Describe(kind);
    int i = 0;
    while (i + 1 < list.FieldCount && !list.Fields[i].HoldsEndMarker) ++i;
    return list.Fields[i];
}

// The slot is not checked: 0 gives the unused record before the list, and a slot above TableSlots
// lies outside the array.
char* RecordOf(ListKind kind, int slot) { return Describe(kind).Record(slot); }
int& CountOf(ListKind kind) { return *Describe(kind).Count; }
std::string ListFilePath(ListKind kind) {
    std::string name = DosNameOnDisk(Text(Describe(kind).FileName));
    // An empty name stays empty instead of becoming a bare ".ACT"; AppendToHistory takes the empty
    // path to mean there is no history to keep.
    return name.empty() ? name : name + Describe(kind).Extension;
}

bool IsEndMarker(ListKind kind, int slot) {
    return FieldString(kind, slot, KeyField(kind)) == Describe(kind).EndMarker;
}

// The list ends before its first end marker, whatever stands in later slots: a marker in slot 6
// gives 5, one in slot 1 gives 0, and none at all gives RecordCount. Needed after the table's
// bytes are replaced as a whole, as RestoreKeptEdits does.
void CountList(ListKind kind) {
    const ListDescription& list = Describe(kind);
    int count = list.RecordCount;
    for (int slot = 1; slot <= list.RecordCount; ++slot) {
        if (IsEndMarker(kind, slot)) {
            count = slot - 1;
            break;
        }
    }
    *list.Count = count;
}

// Multiplies shares by price afresh for each used slot, so a stored Value that is out of step does
// not affect the total.
Real48 ListTotal(ListKind kind) {
    const ListDescription& list = Describe(kind);
    Real48 total = Real48Zero();
    for (int i = 1; i <= *list.Count; ++i) total = total + list.Worth(i);
    return total;
}

// Zeroes the whole record first, which also clears members without a blank text. The key field's
// blank is the end marker itself, so a blanked slot ends the list at the next CountList; the count
// is not touched here.
void BlankRecord(ListKind kind, int slot) {
    const ListDescription& list = Describe(kind);
    std::memset(RecordOf(kind, slot), 0, static_cast<size_t>(list.RecordSize));
    for (int i = 0; i < list.FieldCount; ++i) {
        const ListField& field = list.Fields[i];
        if (field.Blank != nullptr) SetFieldString(kind, slot, field, field.Blank);
        if (field.Form == FieldForm::Date) SetFieldDate(kind, slot, field, Today);
    }
}

// The destination comes first, as in memmove, and copying a slot onto itself is harmless. Moving a
// run of records down by one has to go from the lowest slot up, or records are overwritten before
// they are copied.
void CopyRecord(ListKind kind, int to, int from) {
    std::memmove(RecordOf(kind, to), RecordOf(kind, from), static_cast<size_t>(Describe(kind).RecordSize));
}

void SwapRecords(ListKind kind, int first, int second) {
    std::swap_ranges(RecordOf(kind, first), RecordOf(kind, first) + Describe(kind).RecordSize, RecordOf(kind, second));
}

// Only the first letter decides: "Opt" and "o" give 1, anything else, an empty entry included,
// gives 0.
uint8_t OptionOfEntry(std::string_view entry) { return !entry.empty() && (entry[0] == 'O' || entry[0] == 'o'); }

std::string OptionName(uint8_t option) {
    return option < std::size(OptionNames) ? OptionNames[option] : UnknownOptionName;
}

std::string FieldText(ListKind kind, int slot, const ListField& field) {
    switch (field.Form) {
        case FieldForm::Text: return FieldString(kind, slot, field);
        // One star for each stored character, so the length shows but the code does not.
        case FieldForm::Secret: return std::string(FieldString(kind, slot, field).size(), '*');
        case FieldForm::Number: return FormatFixed(FieldNumber(kind, slot, field), field.Width, field.Decimals);
        case FieldForm::Option: return OptionName(FieldOption(kind, slot, field));
        case FieldForm::Date: return DateText(FieldDate(kind, slot, field));
    }
    return "";
}

// A damaged length byte beyond the field reads as the field's maximum.
std::string FieldString(ListKind kind, int slot, const ListField& field) {
    const char* bytes = FieldBytes(kind, slot, field);
    // The length byte goes through uint8_t because char may be signed: 200 would otherwise read as
    // -56, pass the min and become an enormous length. As it is, 200 in FundNumber gives 3.
    return std::string(bytes + 1, std::min<int>(static_cast<uint8_t>(bytes[0]), field.Width));
}

// Keeps the first Width characters; the bytes after the text are zeroed.
void SetFieldString(ListKind kind, int slot, const ListField& field, std::string_view text) {
    char* bytes = FieldBytes(kind, slot, field);
    size_t length = std::min<size_t>(text.size(), static_cast<size_t>(field.Width));
    bytes[0] = static_cast<char>(length);
    // Clearing the full width keeps the rest of a longer old text out of the file and out of
    // KeptEditsHold's byte comparison. It also means that text must not point into this same
    // field, as it would be wiped before the copy.
    std::memset(bytes + 1, 0, static_cast<size_t>(field.Width));
    std::memcpy(bytes + 1, text.data(), length);
}

Real48 FieldNumber(ListKind kind, int slot, const ListField& field) {
    return Load<Real48>(FieldBytes(kind, slot, field));
}

// Stores the number alone; after a change of shares or price the record's Value is stale until the
// list's revaluing function runs.
void SetFieldNumber(ListKind kind, int slot, const ListField& field, Real48 number) {
    Keep(FieldBytes(kind, slot, field), number);
}

uint8_t FieldOption(ListKind kind, int slot, const ListField& field) {
    return Load<uint8_t>(FieldBytes(kind, slot, field));
}

void SetFieldOption(ListKind kind, int slot, const ListField& field, uint8_t option) {
    Keep(FieldBytes(kind, slot, field), option);
}

DosDate FieldDate(ListKind kind, int slot, const ListField& field) {
    return Load<DosDate>(FieldBytes(kind, slot, field));
}

void SetFieldDate(ListKind kind, int slot, const ListField& field, DosDate date) {
    Keep(FieldBytes(kind, slot, field), date);
}
