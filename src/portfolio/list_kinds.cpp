// SPDX-License-Identifier: MIT
#include "portfolio/list_kinds.h"

#include <cstddef>
#include <iterator>

#include "platform/clock.h"
#include "portfolio/accounts.h"
#include "portfolio/list_slots.h"
#include "portfolio/stocks.h"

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

using enum FieldRole;

constexpr ListField AccountFields[] = {
    {"FundNumber", "Fund#", AT(FundAccount, FundNumber), FieldForm::Text, 3, 0, Typed | LeadingZeros, true, "END",
     FirstKey},
    {"Description", "Description", AT(FundAccount, Description), FieldForm::Text, 23, 0, Typed, false,
     "New Account            ", Describes},
    {"AccountNumber", "Acct Num", AT(FundAccount, AccountNumber), FieldForm::Text, 10, 0, Typed, false, "0000000000",
     SecondKey},
    {"SecurityCode", "Code", AT(FundAccount, SecurityCode), FieldForm::Secret, 4, 0, Typed, false, "4952", None},
    {"Shares", "Shares", AT(FundAccount, Shares), FieldForm::Number, 8, 1, Typed | Revalues, false, nullptr, Quantity},
    {"Price", "Price", AT(FundAccount, Price), FieldForm::Number, 6, 2, Typed | Revalues | SpreadsQuote, false,
     nullptr, UnitPrice},
    {"Yield", "Yld", AT(FundAccount, Yield), FieldForm::Number, 5, 2, Typed | SpreadsQuote, false, nullptr, None},
    {"Value", "Value", AT(FundAccount, Value), FieldForm::Number, 10, 2, Typed | Reprices | RefusedQuietly, false,
     nullptr, Worth},
};

constexpr ListField StockFields[] = {
    {"Kind", "S/O", AT(StockItem, Kind), FieldForm::Option, 3, 0, Typed, false, nullptr, FirstKey},
    {"Symbol", "Sym", AT(StockItem, Symbol), FieldForm::Text, 7, 0, Typed, true, "@@@", SecondKey},
    {"Name", "Name", AT(StockItem, Name), FieldForm::Text, 20, 0, Typed, false, "Insert name here    ", Describes},
    {"Price", "Price", AT(StockItem, Price), FieldForm::Number, 8, 3, Typed | Revalues, false, nullptr, UnitPrice},
    {"RefPrice", "Ref$", AT(StockItem, RefPrice), FieldForm::Number, 8, 3, Typed, false, nullptr, None},
    {"Date", "Date", AT(StockItem, PriceYear), FieldForm::Date, 8, 0, NotTyped, false, nullptr, PriceDate},
    {"Shares", "Shrs", AT(StockItem, Shares), FieldForm::Number, 6, 0, Typed | Revalues, false, nullptr, Quantity},
    {"Value", "Value", AT(StockItem, Value), FieldForm::Number, 10, 2, NotTyped, false, nullptr, Worth},
};

#undef AT

// FieldDate and SetFieldDate copy six bytes starting at PriceYear, so month and day must follow it
// at 2 and 4 bytes, or a date would spill into other members.
static_assert(offsetof(StockItem, PriceMonth) == offsetof(StockItem, PriceYear) + 2 &&
              offsetof(StockItem, PriceDay) == offsetof(StockItem, PriceYear) + 4 && sizeof(DosDate) == 6);

const ListDescription Descriptions[] = {
    {"account", "an", "fund accounts", sizeof(FundAccount), TableSlots, ".ACT", "END", true, AccountFields,
     static_cast<int>(std::size(AccountFields)), &SettingsRecord::AccountFileName,
     {FirstKey, "F", "Funds", nullptr, nullptr, true}},
    {"stock", "a", "stocks and options", sizeof(StockItem), TableSlots, ".STK", "@@@", false, StockFields,
     static_cast<int>(std::size(StockFields)), &SettingsRecord::StockFileName,
     {SecondKey, "", "Stocks", "Opt", "Options", false}},
};

}   // namespace

const ListDescription& Describe(ListKind kind) { return Descriptions[static_cast<int>(kind)]; }

const ListField* FindField(const ListDescription& list, std::string_view name) {
    for (int i = 0; i < list.FieldCount; ++i)
        if (name == list.Fields[i].Name) return &list.Fields[i];
    return nullptr;
}

const ListField& KeyField(const ListDescription& list) {
    int i = 0;
    while (i + 1 < list.FieldCount && !list.Fields[i].HoldsEndMarker) ++i;
    return list.Fields[i];
}

const ListField* FieldWithRole(const ListDescription& list, FieldRole role) {
    for (int i = 0; i < list.FieldCount; ++i)
        if (list.Fields[i].Role == role) return &list.Fields[i];
    return nullptr;
}

const ListField& RoleField(const ListDescription& list, FieldRole role) { return *FieldWithRole(list, role); }

std::string ListNounPhrase(const ListDescription& list, std::string_view what) {
    return std::string(list.Article) + " " + list.Noun + " " + std::string(what);
}

// Only the first letter decides: "Opt" and "o" give 1, anything else, an empty entry included,
// gives 0.
uint8_t OptionOfEntry(std::string_view entry) { return !entry.empty() && (entry[0] == 'O' || entry[0] == 'o'); }

std::string OptionName(uint8_t option) {
    return option < std::size(OptionNames) ? OptionNames[option] : UnknownOptionName;
}
