// SPDX-License-Identifier: MIT
// Drawing of the list screens: title row, headings, item rows, the marker, the
// total and the key legends.
#include <string>

#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "screens/list_screens.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "core/date.h"

ListScreenMode ScreenMode = AccountMode;
int CurrentItem = 1;
int ShownCount = 0;
int FieldCursor = 0;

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

constexpr char AccountHeadings[] = "  Fund#     Description        Acct Num   Code  Shares   Yld   Price    Value";
constexpr char StockHeadings[] = " # S/O  Sym        Name               Shrs    Ref$    Price      Value    Date";
constexpr char EmptyListMessage[] = "NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.";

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

template <int Count>
constexpr LegendRow Row(const LegendEntry (&entries)[Count]) {
    return {entries, Count};
}

// Field 0 of a row is the item number.
constexpr ScreenColumn AccountColumns[ScreenFields + 1] = {
    {0, 0, 2}, {0, 4, 4}, {1, 8, 24}, {2, 32, 11}, {3, 43, 5}, {4, 48, 9}, {6, 57, 6}, {5, 63, 7}, {7, 70, 11},
};
constexpr ScreenColumn StockColumns[ScreenFields + 1] = {
    {0, 0, 2}, {0, 4, 4}, {1, 8, 7}, {2, 16, 21}, {6, 37, 7}, {4, 44, 9}, {3, 53, 9}, {7, 62, 11}, {5, 73, AfterOneBlank},
};

}   // namespace

const ListScreenLayout ListScreens[3] = {
    /* AccountMode */ {ListKind::Accounts, 30, "ACCOUNT SCREEN:", AccountHeadings, AccountColumns, 8,
                       Settings.AccountFileName, "000", Row(AccountLegendTop), Row(AccountLegendBottom), "ACCOUNT: ",
                       69},
    /* TransferMode */ {ListKind::Accounts, 29, "TRANSFER SCREEN:", AccountHeadings, AccountColumns, 8,
                        Settings.AccountFileName, "000", Row(AccountLegendTop), Row(AccountLegendBottom), "ACCOUNT: ",
                        69},
    /* StockMode */ {ListKind::Stocks, 29, "STOCK SCREEN:", StockHeadings, StockColumns, 7, Settings.StockFileName,
                     "XXX", Row(StockLegendTop), Row(StockLegendBottom), "STOCKS: ", 61},
};

namespace {

// The bytes the console takes as cursor movement or a bell rather than a glyph.
bool MovesCursor(char c) { return c == '\r' || c == '\n' || c == '\b' || c == '\a'; }

// The end marker, or a slot the table does not have.
bool IsEndOfList(int item) {
    if (item < 1 || item > TableSlots) return true;
    return IsEndMarker(ShownList(), item);
}

void WriteAt(int column, int row, std::string_view text) {
    MoveCursor(column, row);
    WriteInRow(text);
}

void PaintFields(int item, int row) {
    for (int field = 1; field <= ScreenFields; ++field)
        WriteAt(ColumnOf(field), row, FieldText(ShownList(), item, FieldUnder(field)));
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

void PaintLegend(const ListScreenLayout& screen) {
    PaintLegendRow(24, screen.LegendTop.Entries, screen.LegendTop.Count);
    PaintLegendRow(25, screen.LegendBottom.Entries, screen.LegendBottom.Count);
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
    WriteText(DateText(Today.Year, Today.Month, Today.Day));
}

}   // namespace

void WriteInRow(std::string_view text) {
    size_t room = static_cast<size_t>(Console.WindowRight - Console.CursorX + 1);
    for (char c : text.substr(0, room)) WriteChar(MovesCursor(c) ? ' ' : c);
}

const ListScreenLayout& ShownScreen() { return ListScreens[ScreenMode]; }
ListKind ShownList() { return ShownScreen().Kind; }
const ListField& FieldUnder(int fieldCursor) {
    return Describe(ShownList()).Fields[ShownScreen().Columns[fieldCursor].Field];
}
int ColumnOf(int fieldCursor) { return ShownScreen().Columns[fieldCursor].Column; }

int LastTypedField() {
    int last = 0;
    for (int field = 1; field <= ScreenFields; ++field)
        if (FieldUnder(field).Store & Typed) last = field;
    return last;
}

int& CountOfList() { return CountOf(ShownList()); }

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
    PaintFields(CurrentItem, RowOfItem(CurrentItem));
}

void PaintItemFields(int item) {
    if (item < 1 || item > TableSlots || !ItemOnPage(item)) return;
    int row = RowOfItem(item);
    MoveCursor(FirstFieldGap, row);
    ClearToEndOfLine();
    PaintFields(item, row);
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
    const ListScreenLayout& screen = ShownScreen();
    WriteAt(screen.TitleColumn, TitleRow, screen.Title);
    WriteAt(FileNameColumn, TitleRow, Text(screen.FileName));
    UseScheme(Heading);
    WriteAt(1, HeadingRow, screen.Headings);
    UseScheme(Normal);
    PaintHeaderDate();
}

void PaintTotal() {
    int column = CursorColumn();
    int row = CursorRow();
    ComputeTotal();
    // The total stands over the value column of the list.
    MoveCursor(ColumnOf(ShownScreen().TotalOver), TitleRow);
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

void PaintAccountLegend() { PaintLegend(ListScreens[AccountMode]); }
void PaintStockLegend() { PaintLegend(ListScreens[StockMode]); }
void PaintLegendOfScreen() { PaintLegend(ShownScreen()); }
