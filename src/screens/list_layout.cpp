// SPDX-License-Identifier: MIT
// Drawing of the list screens: title row, headings, item rows, the marker and
// the total. The key legends are painted from the keys' tables (list_commands.cpp).
#include <string>

#include "platform/console.h"
#include "portfolio/list_slots.h"
#include "screens/list_layout.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "core/date.h"

namespace {

constexpr int FirstItemRow = 4;
constexpr int LastItemRow = 23;
constexpr int TitleRow = 1;
constexpr int HeadingRow = 3;
constexpr int DateColumn = 2;
constexpr int FileNameColumn = 46;
constexpr int EmptyMessageColumn = 10;
constexpr int FirstFieldGap = 3;   // the blank between the item number and the first field

constexpr char EmptyListMessage[] = "NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.";

// Field 0 of a row is the item number.
constexpr ScreenColumn AccountColumns[ScreenFields + 1] = {
    {nullptr, 0, 2, 1},          {"FundNumber", 4, 4, 3}, {"Description", 8, 24, 13}, {"AccountNumber", 32, 11, 32},
    {"SecurityCode", 43, 5, 43}, {"Shares", 48, 9, 49},   {"Yield", 57, 6, 58},       {"Price", 63, 7, 64},
    {"Value", 70, 11, 73},
};
constexpr ScreenColumn StockColumns[ScreenFields + 1] = {
    {nullptr, 0, 2, 2},     {"Kind", 4, 4, 4},      {"Symbol", 8, 7, 9},  {"Name", 16, 21, 20},
    {"Shares", 37, 7, 39},  {"RefPrice", 44, 9, 47}, {"Price", 53, 9, 55}, {"Value", 62, 11, 66},
    {"Date", 73, AfterOneBlank, 75},
};

}   // namespace

const ListScreenLayout ListScreenLayouts[3] = {
    /* AccountMode */ {ListKind::Accounts, 30, "ACCOUNT SCREEN:", "", AccountColumns, "000", "ACCOUNT: ", 69},
    /* TransferMode */
    {ListKind::Accounts, 29, "TRANSFER SCREEN:", "", AccountColumns, "000", "ACCOUNT: ", 69},
    /* StockMode */
    {ListKind::Stocks, 29, "STOCK SCREEN:", "#", StockColumns, "XXX",
     "STOCKS: ", 61},
};

namespace {

// The bytes the console takes as cursor movement or a bell rather than a glyph.
bool MovesCursor(char c) { return c == '\r' || c == '\n' || c == '\b' || c == '\a'; }

// The end marker, or a slot the table does not have.
bool IsEndOfList(const ListScreenState& state, int item) {
    if (item < 1 || item > TableSlots) return true;
    return IsEndMarker(ShownList(state), item);
}

void WriteAt(int column, int row, std::string_view text) {
    MoveCursor(column, row);
    WriteInRow(text);
}

bool IsBlankCell(int column, int row) {
    uint8_t c = Console.Cells[row - 1][column - 1].Char;
    return c == ' ' || c == 0;
}

// A number wider than the room left on its row would lose its last digits at
// column 80 with no sign: it moves left over the blanks before it instead, as
// far as it must to end at column 80.
int NumberColumn(int column, int row, size_t length) {
    int wanted = ScreenWidth + 1 - static_cast<int>(length);
    while (column > wanted && column > 1 && IsBlankCell(column - 1, row)) --column;
    return column;
}

// The last column a row's field may take: column 80 for the last; else up to
// the next field, which keeps apart from it if it is a number (below), and a
// blank short of one that is not.
int RoomEnd(const ListScreenState& state, int field) {
    if (field == ScreenFields) return ScreenWidth;
    bool nextIsNumber = FieldUnder(state, field + 1).Form == FieldForm::Number;
    return ColumnOf(state, field + 1) - (nextIsNumber ? 1 : 2);
}

// Where a row's number starts: in its own place, or moved left over the blanks
// before it as far as it must to end within its room, a blank kept between it
// and what is drawn before it; 0 when it cannot be.
int RowNumberColumn(int column, int row, const std::string& text, int roomEnd) {
    int wanted = roomEnd + 1 - static_cast<int>(text.size());
    while (column > wanted && column > 1 && IsBlankCell(column - 1, row) &&
           (column == 2 || IsBlankCell(column - 2, row)))
        --column;
    if (column > wanted) return 0;
    bool touches = !text.empty() && text[0] != ' ' && column > 1 && !IsBlankCell(column - 1, row);
    return touches ? 0 : column;
}

void PaintFields(const ListScreenState& state, int item, int row) {
    for (int field = 1; field <= ScreenFields; ++field) {
        const ListField& shown = FieldUnder(state, field);
        std::string text = FieldText(ShownList(state), item, shown);
        int column = ColumnOf(state, field);
        if (shown.Form == FieldForm::Number) {
            int start = RowNumberColumn(column, row, text, RoomEnd(state, field));
            // As a spreadsheet shows ###: never digits that read as part of the next number, or cut.
            if (start == 0) text = std::string(static_cast<size_t>(shown.Width), '*');
            else column = start;
        }
        WriteAt(column, row, text);
    }
}

// Row 1 between the file name and the total: blank but for a wide total
// drawn there before.
void ClearBeforeTotal(const ListScreenState& state, int totalColumn) {
    int from = FileNameColumn + static_cast<int>(ShownFileName(state).size());
    if (from >= totalColumn) return;
    UseScheme(Normal);
    WriteAt(from, TitleRow, std::string(static_cast<size_t>(totalColumn - from), ' '));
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

void WriteInRow(std::string_view text) {
    size_t room = static_cast<size_t>(Console.WindowRight - Console.CursorX + 1);
    for (char c : text.substr(0, room)) WriteChar(MovesCursor(c) ? ' ' : c);
}

const ListScreenLayout& ShownScreen(const ListScreenState& state) { return ListScreenLayouts[state.Mode]; }
ListTable& ShownList(const ListScreenState& state) { return TableOf(*state.Lists, ShownScreen(state).Kind); }
const ListField& FieldUnder(const ListScreenState& state, int fieldCursor) {
    return *FindField(Describe(ShownScreen(state).Kind), ShownScreen(state).Columns[fieldCursor].Field);
}

std::string HeadingsOf(const ListScreenLayout& screen) {
    const ListDescription& list = Describe(screen.Kind);
    std::string row(ScreenWidth, ' ');
    auto place = [&row](int column, std::string_view title) { row.replace(column - 1, title.size(), title); };
    place(screen.Columns[0].TitleColumn, screen.NumberTitle);
    for (int field = 1; field <= ScreenFields; ++field)
        place(screen.Columns[field].TitleColumn, FindField(list, screen.Columns[field].Field)->Title);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::string ShownFileName(const ListScreenState& state) {
    return Text(Settings.*ShownList(state).Description->FileName);
}
int ColumnOf(const ListScreenState& state, int fieldCursor) { return ShownScreen(state).Columns[fieldCursor].Column; }

int LastTypedField(const ListScreenState& state) {
    int last = 0;
    for (int field = 1; field <= ScreenFields; ++field)
        if (FieldUnder(state, field).Store & Typed) last = field;
    return last;
}

int& CountOfList(const ListScreenState& state) { return ShownList(state).Count; }

void Unmark(ListScreenState& state) {
    UseScheme(Normal);
    PaintItemNumber(state);
}

void Mark(ListScreenState& state) {
    UseScheme(Highlight);
    PaintItemNumber(state);
    UseScheme(Normal);
}

int RowOfItem(const ListScreenState& state, int item) { return item + 3 - (state.CurrentPage - 1) * ItemsPerPage; }

bool ItemOnPage(const ListScreenState& state, int item) {
    return (state.CurrentPage - 1) * ItemsPerPage < item && item <= state.CurrentPage * ItemsPerPage;
}

bool FirstRowOfPage(const ListScreenState& state) { return (state.CurrentItem - 1) % ItemsPerPage == 0; }
bool LastRowOfPage(const ListScreenState& state) { return state.CurrentItem % ItemsPerPage == 0; }

void PaintItemNumber(ListScreenState& state) {
    // An item off the page has no row; its number would land on another row.
    if (state.CurrentItem == 0 || !ItemOnPage(state, state.CurrentItem)) return;
    MoveCursor(1, RowOfItem(state, state.CurrentItem));
    WriteInt(state.CurrentItem, 2);
}

void PaintRow(ListScreenState& state) {
    state.ShownCount = CountOfList(state);
    PaintItemNumber(state);
    if (state.CurrentItem < 1 || state.CurrentItem > TableSlots || !ItemOnPage(state, state.CurrentItem)) return;
    PaintFields(state, state.CurrentItem, RowOfItem(state, state.CurrentItem));
}

void PaintItemFields(ListScreenState& state, int item) {
    if (item < 1 || item > TableSlots || !ItemOnPage(state, item)) return;
    int row = RowOfItem(state, item);
    MoveCursor(FirstFieldGap, row);
    ClearToEndOfLine();
    PaintFields(state, item, row);
}

void PaintPage(ListScreenState& state) {
    state.FieldCursor = 0;
    CursorOff();
    int first = (state.CurrentPage - 1) * ItemsPerPage + 1;
    state.CurrentItem = first;
    ClearItemRows();
    state.ShownCount = CountOfList(state);
    for (int pass = 0; pass < ItemsPerPage; ++pass) {
        if (IsEndOfList(state, state.CurrentItem)) continue;   // the page stops at the first end marker
        PaintRow(state);
        ++state.CurrentItem;
    }
    state.CurrentItem = first;
    PaintTotal(state);
    if (state.ShownCount != 0) {
        UseScheme(Highlight);
        PaintItemNumber(state);
        UseScheme(Normal);
    } else {
        UseScheme(Prompt);
        WriteAt(EmptyMessageColumn, FirstItemRow, EmptyListMessage);
        UseScheme(Normal);
    }
}

void PaintHeader(ListScreenState& state) {
    UseScheme(Normal);
    const ListScreenLayout& screen = ShownScreen(state);
    WriteAt(screen.TitleColumn, TitleRow, screen.Title);
    WriteAt(FileNameColumn, TitleRow, ShownFileName(state));
    UseScheme(Heading);
    WriteAt(1, HeadingRow, HeadingsOf(screen));
    UseScheme(Normal);
    PaintHeaderDate();
}

namespace {

// The total stands over the worth.
int TotalColumnOf(const ListScreenState& state) {
    int field = 1;
    while (field < ScreenFields && FieldUnder(state, field).Role != FieldRole::Worth) ++field;
    return field;
}

}   // namespace

void ComputeTotal(ListScreenState& state) { state.PortfolioTotal = ListTotal(ShownList(state)); }

void PaintTotal(ListScreenState& state) {
    int column = CursorColumn();
    int row = CursorRow();
    ComputeTotal(state);
    bool wasHidden = ScreenKit().CursorHidden;
    CursorOff();
    // The total stands over the value column of the list.
    int totalColumn = ColumnOf(state, TotalColumnOf(state));
    std::string total = FormatFixed(state.PortfolioTotal, 10, 2);
    ClearBeforeTotal(state, totalColumn);
    MoveCursor(NumberColumn(totalColumn, TitleRow, total.size()), TitleRow);
    UseScheme(Highlight);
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

