// SPDX-License-Identifier: MIT
#include "data/list_columns.h"

#include "core/typed_number.h"
#include "data/cp437_text.h"
#include "data/exact_decimal.h"
#include "data/iso_date.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

constexpr const char* KindCells[] = {"Stk", "Opt"};
constexpr char UnknownKindCell[] = "???";   // a damaged kind byte, as the screen shows it
constexpr int KindWidth = 3;                // the typed width of the S/O column

template <int N>
std::string TextCell(const PString<N>& field) {
    return Cp437ToUtf8(Text(field));
}

// A text as typed into a field: at most the field's characters, each one that
// code page 437 has (so that any text a list file holds comes back whole).
template <int N>
bool StoreText(PString<N>& field, std::string_view cell, std::string& reason) {
    std::string bytes;
    if (!Utf8ToCp437(cell, bytes, reason)) return false;
    if (bytes.size() > N) {
        reason = "longer than " + std::to_string(N) + " characters";
        return false;
    }
    Assign(field, bytes);
    return true;
}

// An end marker inside the list would cut it short there.
template <int N>
bool StoreKeyText(PString<N>& field, std::string_view cell, const char* endMarker, std::string& reason) {
    if (cell == endMarker) {
        reason = std::string(endMarker) + " marks the end of a list";
        return false;
    }
    return StoreText(field, cell, reason);
}

bool StoreNumber(Real48& field, std::string_view cell, std::string& reason) {
    if (ParseTypedNumber(cell, field)) return true;
    reason = HasTypedNumberForm(cell) ? "beyond the range of the stored numbers (about 1.7E38)"
                                      : "not a number (digits with an optional sign, point and exponent)";
    return false;
}

// --- account columns --------------------------------------------------------

FundAccount& Account(int slot) { return Accounts[slot]; }

const ListColumn AccountColumnTable[] = {
    {"FundNumber", false, [](int s) { return TextCell(Account(s).FundNumber); },
     [](int s, std::string_view c, std::string& r) { return StoreKeyText(Account(s).FundNumber, c, "END", r); }},
    {"Description", false, [](int s) { return TextCell(Account(s).Description); },
     [](int s, std::string_view c, std::string& r) { return StoreText(Account(s).Description, c, r); }},
    {"AccountNumber", false, [](int s) { return TextCell(Account(s).AccountNumber); },
     [](int s, std::string_view c, std::string& r) { return StoreText(Account(s).AccountNumber, c, r); }},
    {"SecurityCode", true, [](int s) { return TextCell(Account(s).SecurityCode); },
     [](int s, std::string_view c, std::string& r) { return StoreText(Account(s).SecurityCode, c, r); }},
    {"Shares", false, [](int s) { return ExactDecimal(Account(s).Shares); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Account(s).Shares, c, r); }},
    {"Price", false, [](int s) { return ExactDecimal(Account(s).Price); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Account(s).Price, c, r); }},
    {"Yield", false, [](int s) { return ExactDecimal(Account(s).Yield); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Account(s).Yield, c, r); }},
    {"Value", false, [](int s) { return ExactDecimal(Account(s).Value); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Account(s).Value, c, r); }},
};

// --- stock columns ----------------------------------------------------------

StockItem& Stock(int slot) { return Stocks[slot]; }

std::string KindCell(int slot) {
    uint8_t kind = Stock(slot).Kind;
    return kind < 2 ? KindCells[kind] : UnknownKindCell;
}

// As the S/O column takes it: an entry beginning with O or o is an option,
// any other a stock.
bool StoreKind(int slot, std::string_view cell, std::string& reason) {
    if (cell.empty() || cell.size() > KindWidth) {
        reason = "not Stk or Opt";
        return false;
    }
    Stock(slot).Kind = (cell[0] == 'O' || cell[0] == 'o') ? 1 : 0;
    return true;
}

bool StoreDate(int slot, std::string_view cell, std::string& reason) {
    DosDate date;
    if (!ReadIsoDate(cell, date)) {
        reason = "not a date of the form YYYY-MM-DD";
        return false;
    }
    SetPriceDate(Stock(slot), date);
    return true;
}

const ListColumn StockColumnTable[] = {
    {"Kind", false, KindCell, StoreKind},
    {"Symbol", false, [](int s) { return TextCell(Stock(s).Symbol); },
     [](int s, std::string_view c, std::string& r) { return StoreKeyText(Stock(s).Symbol, c, "@@@", r); }},
    {"Name", false, [](int s) { return TextCell(Stock(s).Name); },
     [](int s, std::string_view c, std::string& r) { return StoreText(Stock(s).Name, c, r); }},
    {"Price", false, [](int s) { return ExactDecimal(Stock(s).Price); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Stock(s).Price, c, r); }},
    {"RefPrice", false, [](int s) { return ExactDecimal(Stock(s).RefPrice); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Stock(s).RefPrice, c, r); }},
    {"Date", false, [](int s) { return IsoDateText(PriceDate(Stock(s))); }, StoreDate},
    {"Shares", false, [](int s) { return ExactDecimal(Stock(s).Shares); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Stock(s).Shares, c, r); }},
    {"Value", false, [](int s) { return ExactDecimal(Stock(s).Value); },
     [](int s, std::string_view c, std::string& r) { return StoreNumber(Stock(s).Value, c, r); }},
};

}   // namespace

ListColumns ColumnsOf(ListKind kind) {
    if (kind == AccountList) return {AccountColumnTable, static_cast<int>(std::size(AccountColumnTable))};
    return {StockColumnTable, static_cast<int>(std::size(StockColumnTable))};
}
