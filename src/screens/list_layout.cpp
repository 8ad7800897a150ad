// SPDX-License-Identifier: MIT
// Drawing of the list screens: title row, headings, item rows, the marker, the
// total and the key legends.
#include <string>

#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "core/date.h"

ListScreenMode ScreenMode = AccountMode;
int CurrentItem = 1;
int ShownCount = 0;
int FieldCursor = 0;

const int ColumnPositions[3][9] = {
    /* AccountMode  */ {0, 4, 8, 32, 43, 48, 57, 63, 70},
    /* TransferMode */ {0, 4, 8, 32, 43, 48, 57, 63, 70},
    /* StockMode    */ {0, 4, 8, 16, 37, 44, 53, 62, 73},
};

const int FieldWidths[3][9] = {
    /* AccountMode  */ {0, 3, 23, 10, 4, 8, 5, 6, 10},
    /* TransferMode */ {0, 3, 23, 10, 4, 8, 5, 6, 10},
    /* StockMode    */ {0, 3, 7, 20, 6, 8, 8, 10, 8},
};

const char* const KindNames[2] = {"Stk", "Opt"};

namespace {

constexpr int ItemsPerPage = 20;
constexpr int FirstItemRow = 4;
constexpr int LastItemRow = 23;
constexpr int TitleRow = 1;
constexpr int HeadingRow = 3;
constexpr int DateColumn = 2;
constexpr int FileNameColumn = 46;
constexpr int EmptyMessageColumn = 10;
constexpr int FirstFieldGap = 3;   // the blank between the item number and the first field

constexpr char UnknownKindName[] = "???";
constexpr char EmptyListMessage[] = "NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.";
constexpr char AccountHeadings[] = "  Fund#     Description        Acct Num   Code  Shares   Yld   Price    Value";
constexpr char StockHeadings[] = " # S/O  Sym        Name               Shrs    Ref$    Price      Value    Date";

struct ScreenTitle {
    int Column;
    const char* Text;
};

constexpr ScreenTitle Titles[] = {
    /* AccountMode  */ {30, "ACCOUNT SCREEN:"},
    /* TransferMode */ {29, "TRANSFER SCREEN:"},
    /* StockMode    */ {29, "STOCK SCREEN:"},
};

// A legend row: key names drawn in Heading, each followed by its word in Normal.
struct LegendEntry {
    const char* Key;
    const char* Word;
};

// The page keys' name starts with the left, up, down and right arrows.
constexpr char PointKeys[] =
    "\x1B\x18\x19\x1A"
    "PgUp,PgDn:";

constexpr LegendEntry AccountLegendTop[] = {
    {"F1:", "Call "}, {"F2:", "Price "}, {"F3:", "Bal "},       {"F4:", "Purch "},
    {"F5:", "Div "},  {"F6:", "Redem "}, {PointKeys, "Point "}, {"Alt-P:", "Print"},
};
constexpr LegendEntry AccountLegendBottom[] = {
    {"Ins:", "Add New Acct  "}, {"Del:", "Del Acct  "}, {"F7:", "Sort Up  "},
    {"F8:", "Sort Down  "},     {"F9:", "Hangup  "},    {"F10:", "Quit"},
};
constexpr LegendEntry StockLegendTop[] = {
    {"F1:", "Call  "},         {"F2:", "Login  "},     {"F3:", "Request  "},
    {"F4:", "Option Codes  "}, {PointKeys, "Point  "}, {"Alt-P:", "Print"},
};
constexpr LegendEntry StockLegendBottom[] = {
    {"Ins:", "Add New Item  "}, {"Del:", "Del Item  "}, {"F7:", "Sort Up  "},
    {"F8:", "Sort Down  "},     {"F9:", "Hangup  "},    {"F10:", "Quit"},
};

// The bytes the console takes as cursor movement or a bell rather than a glyph.
bool MovesCursor(char c) { return c == '\r' || c == '\n' || c == '\b' || c == '\a'; }

// The end marker, or a slot the table does not have.
bool IsEndOfList(int item) {
    if (item < 1 || item > TableSlots) return true;
    return OnStockScreen() ? IsStockEndMarker(Stocks[item]) : IsAccountEndMarker(Accounts[item]);
}

void WriteAt(int column, int row, std::string_view text) {
    MoveCursor(column, row);
    WriteInRow(text);
}

void WriteFieldAt(int field, int row, std::string_view text) { WriteAt(ColumnPositions[ScreenMode][field], row, text); }

void PaintAccountFields(const FundAccount& a, int row) {
    WriteFieldAt(1, row, Text(a.FundNumber));
    WriteFieldAt(2, row, Text(a.Description));
    WriteFieldAt(3, row, Text(a.AccountNumber));
    WriteFieldAt(4, row, std::string(Text(a.SecurityCode).size(), '*'));
    WriteFieldAt(5, row, FormatFixed(a.Shares, 8, 1));
    WriteFieldAt(6, row, FormatFixed(a.Yield, 5, 2));
    WriteFieldAt(7, row, FormatFixed(a.Price, 6, 2));
    WriteFieldAt(8, row, FormatFixed(a.Value, 10, 2));
}

void PaintStockFields(const StockItem& s, int row) {
    WriteFieldAt(1, row, KindName(s.Kind));
    WriteFieldAt(2, row, Text(s.Symbol));
    WriteFieldAt(3, row, Text(s.Name));
    WriteFieldAt(4, row, FormatFixed(s.Shares, 6, 0));
    WriteFieldAt(5, row, FormatFixed(s.RefPrice, 8, 3));
    WriteFieldAt(6, row, FormatFixed(s.Price, 8, 3));
    WriteFieldAt(7, row, FormatFixed(s.Value, 10, 2));
    WriteFieldAt(8, row, PriceDateText(s));
}

void PaintLegendRow(int row, const LegendEntry* entries, int count) {
    MoveCursor(1, row);
    for (int i = 0; i < count; ++i) {
        UseScheme(Heading);
        WriteInRow(entries[i].Key);
        UseScheme(Normal);
        WriteInRow(entries[i].Word);
    }
}

template <int TopCount, int BottomCount>
void PaintLegend(const LegendEntry (&top)[TopCount], const LegendEntry (&bottom)[BottomCount]) {
    PaintLegendRow(24, top, TopCount);
    PaintLegendRow(25, bottom, BottomCount);
}

void ClearItemRows() {
    for (int row = FirstItemRow; row <= LastItemRow; ++row) {
        MoveCursor(1, row);
        ClearToEndOfLine();
    }
}

// The month stands right-aligned in two columns, so the date ends where it
// would with a two-digit month.
void PaintHeaderDate() {
    MoveCursor(DateColumn, TitleRow);
    if (Today.Month < 10) WriteChar(' ');
    WriteText(DateText(Today));
}

}   // namespace

std::string KindName(uint8_t kind) { return kind < 2 ? KindNames[kind] : UnknownKindName; }

std::string PriceDateText(const StockItem& item) { return DateText(PriceDate(item)); }

void WriteInRow(std::string_view text) {
    size_t room = static_cast<size_t>(Console.WindowRight - Console.CursorX + 1);
    for (char c : text.substr(0, room)) WriteChar(MovesCursor(c) ? ' ' : c);
}

bool OnStockScreen() { return ScreenMode == StockMode; }

int& CountOfList() { return OnStockScreen() ? StockCount : AccountCount; }

void Unmark() {
    UseScheme(Normal);
    PaintItemNumber();
}

void Mark() {
    UseScheme(Highlight);
    PaintItemNumber();
    UseScheme(Normal);
}

int RowOfItem(int item) { return item + 3 - (CurrentPage - 1) * ItemsPerPage; }

bool ItemOnPage(int item) { return (CurrentPage - 1) * ItemsPerPage < item && item <= CurrentPage * ItemsPerPage; }

bool FirstRowOfPage() { return (CurrentItem - 1) % ItemsPerPage == 0; }
bool LastRowOfPage() { return CurrentItem % ItemsPerPage == 0; }

void PaintItemNumber() {
    // An item off the page has no row; its number would land on another row.
    if (CurrentItem == 0 || !ItemOnPage(CurrentItem)) return;
    MoveCursor(1, RowOfItem(CurrentItem));
    WriteInt(CurrentItem, 2);
}

void PaintRow() {
    ShownCount = CountOfList();
    PaintItemNumber();
    if (CurrentItem < 1 || CurrentItem > TableSlots || !ItemOnPage(CurrentItem)) return;
    int row = RowOfItem(CurrentItem);
    if (OnStockScreen())
        PaintStockFields(Stocks[CurrentItem], row);
    else
        PaintAccountFields(Accounts[CurrentItem], row);
}

void PaintItemFields(int item) {
    if (item < 1 || item > TableSlots || !ItemOnPage(item)) return;
    int row = RowOfItem(item);
    MoveCursor(FirstFieldGap, row);
    ClearToEndOfLine();
    if (OnStockScreen())
        PaintStockFields(Stocks[item], row);
    else
        PaintAccountFields(Accounts[item], row);
}

void PaintPage() {
    FieldCursor = 0;
    CursorOff();
    int first = (CurrentPage - 1) * ItemsPerPage + 1;
    CurrentItem = first;
    ClearItemRows();
    ShownCount = CountOfList();
    for (int pass = 0; pass < ItemsPerPage; ++pass) {
        if (IsEndOfList(CurrentItem)) continue;   // the page stops at the first end marker
        PaintRow();
        ++CurrentItem;
    }
    CurrentItem = first;
    PaintTotal();
    if (ShownCount != 0) {
        UseScheme(Highlight);
        PaintItemNumber();
        UseScheme(Normal);
    } else {
        UseScheme(Prompt);
        WriteAt(EmptyMessageColumn, FirstItemRow, EmptyListMessage);
        UseScheme(Normal);
    }
}

void PaintHeader() {
    UseScheme(Normal);
    const ScreenTitle& title = Titles[ScreenMode];
    WriteAt(title.Column, TitleRow, title.Text);
    WriteAt(FileNameColumn, TitleRow, Text(OnStockScreen() ? Settings.StockFileName : Settings.AccountFileName));
    UseScheme(Heading);
    WriteAt(1, HeadingRow, OnStockScreen() ? StockHeadings : AccountHeadings);
    UseScheme(Normal);
    PaintHeaderDate();
}

void PaintTotal() {
    int column = CursorColumn();
    int row = CursorRow();
    ComputeTotal();
    // The total stands over the value column of the list.
    MoveCursor(ColumnPositions[ScreenMode][OnStockScreen() ? 7 : 8], TitleRow);
    bool wasHidden = CursorHidden;
    CursorOff();
    UseScheme(Highlight);
    std::string total = FormatFixed(PortfolioTotal, 10, 2);
    WriteInRow(total);
    // Nothing may stay of a wider total drawn before. A total that reached
    // column 80 has left the cursor on the next row: there is nothing to clear.
    if (CursorRow() == TitleRow) {
        UseScheme(Normal);
        ClearToEndOfLine();
    }
    MoveCursor(column, row);
    UseScheme(Normal);
    if (!wasHidden) CursorOn();
}

void PaintAccountLegend() { PaintLegend(AccountLegendTop, AccountLegendBottom); }
void PaintStockLegend() { PaintLegend(StockLegendTop, StockLegendBottom); }
