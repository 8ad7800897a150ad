// SPDX-License-Identifier: MIT
// How the account and stock screens are drawn: title row, headings, item rows,
// the marker, the total, the empty-list message and the key legends.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "support/test_lists.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"
#include "screens/open_list_screen.h"
#include "core/date.h"

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState Screen{&Lists};

// The four colours are spelled out here so that the cases check the cells against fixed values and
// not against whatever the drawing code uses.
constexpr uint8_t NormalAttr = Attr(14, 1);
constexpr uint8_t HighlightAttr = Attr(0, 5);
constexpr uint8_t HeadingAttr = Attr(10, 1);
constexpr uint8_t PromptAttr = Attr(11, 1);

Real48 R(double value) { return Real48FromDouble(value); }

// An 80-column row with each text placed at its 1-based column.
std::string Laid(std::initializer_list<std::pair<int, std::string>> texts) {
    // Starts with 80 blanks and overwrites them, so the row keeps its length as long as each text
    // ends by column 80. Comparing it with ScreenRowText also proves that the gaps between the
    // texts are blank.
    std::string row(80, ' ');
    for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
    return row;
}

void PutAccount(int slot, const char* fund, const char* description, double shares, double price) {
    FundAccount& a = AccountAt(Lists.Accounts, slot);
    Assign(a.FundNumber, fund);
    Assign(a.Description, description);
    Assign(a.AccountNumber, "7305516");
    Assign(a.SecurityCode, "4321");
    a.Shares = R(shares);
    a.Price = R(price);
    a.Yield = R(3.25);
    a.Value = R(shares * price);
}

void FillAccounts(int count) {
    ClearListTable(Lists.Accounts);
    for (int i = 1; i <= count; ++i) PutAccount(i, "315", ("Fund " + std::to_string(i)).c_str(), 1, 2);
    Lists.Accounts.Count = count;
}

void PutStock(int slot, uint8_t kind, const char* symbol, const char* name) {
    StockItem& s = StockAt(Lists.Stocks, slot);
    s.Kind = kind;
    Assign(s.Symbol, symbol);
    Assign(s.Name, name);
    s.Shares = R(200);
    s.RefPrice = R(101.5);
    s.Price = R(103.125);
    s.Value = R(20625);
    s.PriceYear = 1988;
    s.PriceMonth = 12;
    s.PriceDay = 31;
}

void FillStocks(int count) {
    ClearListTable(Lists.Stocks);
    for (int i = 1; i <= count; ++i) PutStock(i, 0, "IBM", "Intl Machines");
    Lists.Stocks.Count = count;
}

// Page 1 is the default; the marker then starts on the first item of the page that is opened.
void OpenScreen(ListScreenMode mode, int page = 1) { OpenListScreen(Screen, mode, page); }

// Rows 4 to 23 whose item number is highlighted.
std::vector<int> MarkedRows() {
    // Looks at column 1 alone, as the marker colours the item number and not the rest of the row.
    // Returning all the highlighted rows lets a case catch a second marker as well as a missing
    // one.
    std::vector<int> rows;
    for (int row = 4; row <= 23; ++row)
        if (AttributeAt(1, row) == HighlightAttr) rows.push_back(row);
    return rows;
}

// A legend entry: the key in the heading colour, then its word in the normal one.
struct LegendEntry {
    std::string Key;
    std::string Word;
};

// A legend row: its text and the colour of every cell.
void ExpectLegend(int row, std::initializer_list<LegendEntry> entries) {
    std::string text;
    int column = 1;
    for (const LegendEntry& e : entries) {
        text += e.Key + e.Word;
        for (size_t i = 0; i < e.Key.size() + e.Word.size(); ++i, ++column)
            EXPECT_EQ(AttributeAt(column, row), i < e.Key.size() ? HeadingAttr : NormalAttr)
                << "row " << row << " column " << column;
    }
    EXPECT_EQ(Row(row), text);
}

// In code page 437 these bytes show as arrows pointing left, up, down and right. One of them is
// also the Esc code, so the legend relies on the screen showing it as a character.
const std::string Arrows = "\x1B\x18\x19\x1A";

class ListLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ResetListScreens();
    }
};

TEST_F(ListLayout, AccountScreenShowsHeaderHeadingsRowsMarkerTotalAndLegends) {
    FillAccounts(25);
    PutAccount(1, "012", "Growth Fund", 100, 12.5);
    PutAccount(20, "USA", "Twenty", 3, 4);
    OpenScreen(AccountMode);

    // 100 x 12.50 + 18 x (1 x 2) + 3 x 4 + 5 items on page 2 x 2
    EXPECT_EQ(ScreenRowText(1), Laid({{2, "12/21/26"}, {30, "ACCOUNT SCREEN:"}, {46, "MAIN"}, {70, "   1308.00"}}));
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(AttributeAt(column, 1), column >= 70 && column <= 79 ? HighlightAttr : NormalAttr) << column;
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "  Fund#     Description        Acct Num   Code  Shares   Yld   Price    Value");
    EXPECT_EQ(AttributeAt(3, 3), HeadingAttr);
    EXPECT_EQ(AttributeAt(80, 3), NormalAttr);

    EXPECT_EQ(ScreenRowText(4), Laid({{1, " 1"},
                                      {4, "012"},
                                      {8, "Growth Fund"},
                                      {32, "7305516"},
                                      {43, "****"},
                                      {48, "   100.0"},
                                      {57, " 3.25"},
                                      {63, " 12.50"},
                                      {70, "   1250.00"}}));
    EXPECT_EQ(RowSpan(23, 1, 18), "20 USA Twenty     ");
    EXPECT_EQ(MarkedRows(), std::vector<int>{4});
    EXPECT_EQ(AttributeAt(3, 4), NormalAttr);
    EXPECT_EQ(AttributeAt(48, 4), NormalAttr);
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_EQ(Screen.CurrentItem, 1);
    EXPECT_EQ(Screen.FieldCursor, 0);
    EXPECT_EQ(Screen.ShownCount, 25);

    ExpectLegend(24, {{"F1:", "Call "}, {"F2:", "Price "}, {"F3:", "Bal "}, {"F4:", "Purch "}, {"F5:", "Div "},
                      {"F6:", "Redem "}, {Arrows + "PgUp,PgDn:", "Point "}, {"Alt-P:", "Print"}});
    EXPECT_EQ(ScreenChar(80, 24), 't') << "row 24 fills all 80 columns";
    ExpectLegend(25, {{"Ins:", "Add New Acct  "}, {"Del:", "Del Acct  "}, {"F7:", "Sort Up  "}, {"F8:", "Sort Down  "},
                      {"F9:", "Hangup  "}, {"F10:", "Quit"}});
}

TEST_F(ListLayout, StockScreenShowsItsOwnColumnsTitleTotalAndLegends) {
    FillStocks(20);
    PutStock(2, 1, "IBMEJ", "IBM May 150 Call");
    StockAt(Lists.Stocks, 3).PriceMonth = 1;
    StockAt(Lists.Stocks, 3).PriceDay = 5;
    StockAt(Lists.Stocks, 3).Kind = 2;   // only a damaged file holds such a kind
    Assign(Settings.StockFileName, "PLAY");
    OpenScreen(StockMode);

    // 20 x 200 x 103.125
    EXPECT_EQ(ScreenRowText(1), Laid({{2, "12/21/26"}, {29, "STOCK SCREEN:"}, {46, "PLAY"}, {62, " 412500.00"}}));
    for (int column = 62; column <= 72; ++column)
        EXPECT_EQ(AttributeAt(column, 1), column <= 71 ? HighlightAttr : NormalAttr) << column;
    EXPECT_EQ(Row(3), " # S/O  Sym        Name               Shrs    Ref$    Price      Value    Date");
    EXPECT_EQ(AttributeAt(1, 3), HeadingAttr);
    EXPECT_EQ(ScreenRowText(4), Laid({{1, " 1"},
                                      {4, "Stk"},
                                      {8, "IBM"},
                                      {16, "Intl Machines"},
                                      {37, "   200"},
                                      {44, " 101.500"},
                                      {53, " 103.125"},
                                      {62, "  20625.00"},
                                      {73, "12/31/88"}}));
    EXPECT_EQ(RowSpan(5, 1, 22), " 2 Opt IBMEJ   IBM May");
    EXPECT_EQ(RowSpan(6, 1, 7), " 3 ??? ");
    EXPECT_EQ(RowSpan(6, 73, 8), "1/5/88  ");
    EXPECT_EQ(RowSpan(23, 1, 2), "20");
    EXPECT_EQ(MarkedRows(), std::vector<int>{4});

    ExpectLegend(24, {{"F1:", "Call  "}, {"F2:", "Login  "}, {"F3:", "Request  "}, {"F4:", "Option Codes  "},
                      {Arrows + "PgUp,PgDn:", "Point  "}, {"Alt-P:", "Print"}});
    EXPECT_EQ(ScreenChar(80, 24), 't');
    ExpectLegend(25, {{"Ins:", "Add New Item  "}, {"Del:", "Del Item  "}, {"F7:", "Sort Up  "}, {"F8:", "Sort Down  "},
                      {"F9:", "Hangup  "}, {"F10:", "Quit"}});
}

// A page holds 20 items, so page p begins with item (p - 1) x 20 + 1, which is 61 for page 4. Of
// 25 accounts, page 2 shows 21 to 25 on rows 4 to 8, and the rows below must be blank.
TEST_F(ListLayout, PagesShowTheirTwentyItemsAndLeaveTheRestBlank) {
    struct Case {
        const char* Name;
        ListScreenMode Mode;
        int Count;
        int Page;
        int FirstNumber;   // on row 4
        int LastRow;       // of the last drawn item
    } cases[] = {
        {"short account page", AccountMode, 3, 1, 1, 6},
        {"page 4 of a full account list", AccountMode, 80, 4, 61, 23},
        {"page 2 of 25 accounts", AccountMode, 25, 2, 21, 8},
        {"short stock page", StockMode, 1, 1, 1, 4},
        {"page 4 of a full stock list", StockMode, 80, 4, 61, 23},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.Mode == StockMode)
            FillStocks(c.Count);
        else
            FillAccounts(c.Count);
        OpenScreen(c.Mode, c.Page);
        for (int row = 4; row <= 23; ++row) {
            // Item numbers are right-aligned in two columns, so those below 10 have a blank in
            // front.
            if (row <= c.LastRow)
                EXPECT_EQ(RowSpan(row, 1, 2),
                          (c.FirstNumber + row - 4 < 10 ? " " : "") + std::to_string(c.FirstNumber + row - 4))
                    << c.Name << " row " << row;
            else
                EXPECT_EQ(Row(row), "") << c.Name << " row " << row;
        }
        EXPECT_EQ(MarkedRows(), std::vector<int>{4}) << c.Name;
        // The marker starts on the first item of the opened page, so the current item is 21 or 61
        // on the later pages and not 1.
        EXPECT_EQ(Screen.CurrentItem, c.FirstNumber) << c.Name;
    }
}

TEST_F(ListLayout, EmptyListShowsTheMessageAZeroTotalAndNoMarker) {
    for (ListScreenMode mode : {AccountMode, StockMode}) {
        SetUp();
        OpenScreen(mode);
        EXPECT_EQ(ScreenRowText(4), Laid({{10, "NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS."}})) << mode;
        // The message has 51 characters and so fills columns 10 to 60. The checks on both ends and
        // on column 61 show that its colour goes no further.
        EXPECT_EQ(AttributeAt(10, 4), PromptAttr);
        EXPECT_EQ(AttributeAt(60, 4), PromptAttr);
        EXPECT_EQ(AttributeAt(61, 4), NormalAttr);
        EXPECT_TRUE(MarkedRows().empty()) << mode;
        for (int row = 5; row <= 23; ++row) EXPECT_EQ(Row(row), "") << mode << " row " << row;
        // Takes in one column more than the ten of the total, to see that nothing follows it.
        EXPECT_EQ(RowSpan(1, mode == StockMode ? 62 : 70, 11), "      0.00 ") << mode;
        EXPECT_EQ(Screen.ShownCount, 0);
    }
}

// The month is right-aligned in two columns and the year is cut to two digits, so 1905 shows as
// 05. The day is not padded, which makes the date shorter for days below 10.
TEST_F(ListLayout, HeaderDateAlignsMonthAndYearInTwoColumns) {
    struct Case {
        DosDate Date;
        const char* Shown;   // from column 1
    } cases[] = {
        {{1988, 3, 7}, "  3/7/88 "}, {{1988, 12, 31}, " 12/31/88 "}, {{1905, 10, 5}, " 10/5/05 "},
        {{2000, 1, 1}, "  1/1/00 "}, {{2005, 1, 5}, "  1/5/05 "},    {{2026, 12, 22}, " 12/22/26 "},
    };
    for (const Case& c : cases) {
        ResetConsole();
        Today = c.Date;
        // PaintHeader is called without opening a screen, so the mode it draws for has to be set
        // here.
        Screen.Mode = AccountMode;
        PaintHeader(Screen);
        EXPECT_EQ(RowSpan(1, 1, static_cast<int>(std::string(c.Shown).size())), c.Shown);
    }
}

TEST_F(ListLayout, StockDatesShowTwoDigitYearsWithinTheirEightColumns) {
    struct Case {
        DosDate Date;
        const char* Shown;   // columns 73 to 80
    } cases[] = {
        {{2026, 12, 22}, "12/22/26"},
        {{2005, 1, 5}, "1/5/05  "},
        {{2000, 10, 1}, "10/1/00 "},
        {{1999, 3, 17}, "3/17/99 "},
    };
    for (const Case& c : cases) {
        FillStocks(2);
        StockAt(Lists.Stocks, 1).PriceYear = c.Date.Year;
        StockAt(Lists.Stocks, 1).PriceMonth = c.Date.Month;
        StockAt(Lists.Stocks, 1).PriceDay = c.Date.Day;
        ResetConsole();
        OpenScreen(StockMode);
        EXPECT_EQ(RowSpan(4, 73, 8), c.Shown);
        EXPECT_EQ(RowSpan(5, 1, 2), " 2") << c.Shown << ": nothing runs onto the next row";
        EXPECT_EQ(RowSpan(5, 73, 8), "12/31/88");
    }
}

TEST_F(ListLayout, NegativeValuesThatRoundToZeroKeepTheirMinusSign) {
    FillAccounts(1);
    AccountAt(Lists.Accounts, 1).Shares = R(-0.04);
    AccountAt(Lists.Accounts, 1).Yield = R(-0.004);
    AccountAt(Lists.Accounts, 1).Price = R(0.025);
    AccountAt(Lists.Accounts, 1).Value = R(-0.001);
    OpenScreen(AccountMode);
    EXPECT_EQ(RowSpan(4, 48, 32), "    -0.0 -0.00   0.03      -0.00");
    EXPECT_EQ(RowSpan(1, 70, 10), "     -0.00");

    FillStocks(1);
    StockAt(Lists.Stocks, 1).Shares = R(-0.4);
    StockAt(Lists.Stocks, 1).RefPrice = R(-0.0004);
    StockAt(Lists.Stocks, 1).Price = R(0.001);
    StockAt(Lists.Stocks, 1).Value = R(-0.0004);
    ResetConsole();
    OpenScreen(StockMode);
    EXPECT_EQ(RowSpan(4, 37, 35), "    -0   -0.000    0.001      -0.00");
    EXPECT_EQ(RowSpan(1, 62, 10), "     -0.00");
}

TEST_F(ListLayout, AnEndMarkerTypedMidListStopsThePageButNotTheCount) {
    FillAccounts(25);
    Assign(AccountAt(Lists.Accounts, 5).FundNumber, "END");
    OpenScreen(AccountMode);
    EXPECT_EQ(RowSpan(7, 1, 2), " 4");
    for (int row = 8; row <= 23; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_EQ(Screen.ShownCount, 25);
    EXPECT_EQ(Lists.Accounts.Count, 25);
}

TEST_F(ListLayout, WideNumbersRunOnToTheRightButStopAtColumn80) {
    FillAccounts(1);
    PutAccount(1, "315", "Big", 1e6, 12.5);   // 12,500,000.00: 11 characters
    OpenScreen(AccountMode);
    // Eleven characters from column 70 on end exactly in column 80, so nothing has to move and
    // column 69 stays blank.
    EXPECT_EQ(RowSpan(1, 69, 12), " 12500000.00");
    EXPECT_EQ(RowSpan(4, 69, 12), " 12500000.00");
}

// A total that would pass column 80 ends there whole, moved left over the
// blanks before it; the rest of the row stays as it was. A row's number that
// cannot end within its room with a blank before it shows as stars in its
// width, never as digits run into the price or cut.
TEST_F(ListLayout, ANumberTooWideForItsRoomMovesLeftAndEndsWholeAtColumn80) {
    FillAccounts(2);
    PutAccount(1, "315", "Fund 1", 0, 2);
    PutAccount(2, "315", "Big", 1234506.0778, 100);
    OpenScreen(AccountMode);
    EXPECT_EQ(RowSpan(1, 46, 35), "MAIN" + std::string(19, ' ') + "123450607.78");
    for (int column = 69; column <= 80; ++column) EXPECT_EQ(AttributeAt(column, 1), HighlightAttr) << column;
    EXPECT_EQ(RowSpan(4, 63, 18), "  2.00       0.00 ");
    EXPECT_EQ(RowSpan(5, 63, 18), "100.00 ********** ");

    // 10^15: 19 characters, on a screen that is otherwise blank.
    PutAccount(1, "315", "Huge", 1e12, 1e3);
    Lists.Accounts.Count = 1;
    ResetConsole();
    MoveCursor(5, 9);
    PaintTotal(Screen);
    EXPECT_EQ(Row(1), std::string(61, ' ') + "1000000000000000.00");
    EXPECT_EQ(CursorColumn(), 5);
    EXPECT_EQ(CursorRow(), 9);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row << " stays untouched";

    FillStocks(1);
    StockAt(Lists.Stocks, 1).Price = R(1e9);
    StockAt(Lists.Stocks, 1).Shares = R(1e8);
    StockAt(Lists.Stocks, 1).Value = StockAt(Lists.Stocks, 1).Price * StockAt(Lists.Stocks, 1).Shares;
    OpenScreen(StockMode);
    EXPECT_EQ(RowSpan(1, 46, 35), "STOCKS" + std::string(8, ' ') + "100000000000000000.00");
    EXPECT_EQ(Row(2), "");
}

// A row's number either stands whole with a blank before it or shows as
// stars in its width: on the account screen at the end of the row, on the
// stock screen before the date.
TEST_F(ListLayout, ARowsNumberKeepsABlankBeforeItOrShowsAsStars) {
    struct Case {
        const char* Name;
        ListScreenMode Mode;
        double Shares, Price;
        int From;
        const char* Shown;
    } cases[] = {
        {"a value in its width", AccountMode, 10000, 123.45, 63, "123.45 1234500.00 "},
        {"a value a column wider ends at 80", AccountMode, 1e6, 12.5, 63, " 12.50 12500000.00"},
        {"two columns wider", AccountMode, 1000000, 999, 63, "999.00 ********** "},
        {"three columns wider", AccountMode, 1e8, 11.13, 63, " 11.13 ********** "},
        {"a value touching a wide price", AccountMode, 1000, 9999.99, 63, "9999.99**********"},
        {"a stock value in its width", StockMode, 1000, 1234.5, 53, "1234.500 1234500.00 "},
        {"a stock value never runs into its date", StockMode, 1e6, 12.5, 53, "  12.500 ********** "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetConsole();
        if (c.Mode == AccountMode) {
            FillAccounts(1);
            PutAccount(1, "315", "Big", c.Shares, c.Price);
        } else {
            FillStocks(1);
            StockItem& item = StockAt(Lists.Stocks, 1);
            item.Shares = R(c.Shares);
            item.Price = R(c.Price);
            item.Value = item.Shares * item.Price;
        }
        OpenScreen(c.Mode);
        EXPECT_EQ(RowSpan(4, c.From, static_cast<int>(std::string(c.Shown).size())), c.Shown) << Row(4);
    }
}

// A typing slip makes a total of eleven characters and more; once corrected,
// the total must not keep the last digits of the wide one beside it.
TEST_F(ListLayout, ANarrowerTotalLeavesNothingOfAWiderOneBehind) {
    struct Case {
        ListScreenMode Mode;
        int Column;
    } cases[] = {{AccountMode, 70}, {StockMode, 62}};
    for (const Case& c : cases) {
        FillAccounts(1);
        FillStocks(1);
        StockAt(Lists.Stocks, 1).Price = R(2);   // as the accounts' price
        OpenScreen(c.Mode);
        std::string titleRow = Row(1);
        AccountAt(Lists.Accounts, 1).Shares = R(1e17);
        StockAt(Lists.Stocks, 1).Shares = R(1e17);
        PaintTotal(Screen);
        ASSERT_NE(RowSpan(1, 80, 1), " ") << c.Column;   // the wide total reaches column 80
        AccountAt(Lists.Accounts, 1).Shares = R(625);
        StockAt(Lists.Stocks, 1).Shares = R(625);
        MoveCursor(5, 9);
        PaintTotal(Screen);
        int width = 81 - c.Column;
        EXPECT_EQ(RowSpan(1, c.Column, width), "   1250.00" + std::string(static_cast<size_t>(width - 10), ' '))
            << c.Column;
        EXPECT_EQ(RowSpan(1, 1, c.Column - 1), titleRow.substr(0, static_cast<size_t>(c.Column - 1))) << c.Column;
        for (int column = c.Column + 10; column <= 80; ++column)
            EXPECT_EQ(AttributeAt(column, 1), NormalAttr) << c.Column << " column " << column;
        EXPECT_EQ(Row(2), "") << c.Column;
        EXPECT_EQ(CursorColumn(), 5);
        EXPECT_EQ(CursorRow(), 9);
    }
}

TEST_F(ListLayout, DamagedRecordsAreDrawnWithinTheirRow) {
    FillStocks(2);
    StockItem& s = StockAt(Lists.Stocks, 1);
    s.Kind = 200;
    s.Symbol.Length = 250;   // beyond its 7 characters
    std::memcpy(s.Symbol.Chars, "ABCDEFG", 7);
    Assign(s.Name, "Caf\x82 \x9B\xDB\r\nX\x08Y\x07Z");   // code page 437 bytes and control bytes
    s.PriceMonth = 65535;
    s.PriceDay = 65535;
    s.PriceYear = 0;
    ResetConsole();
    OpenScreen(StockMode);
    EXPECT_EQ(RowSpan(4, 1, 30), " 1 ??? ABCDEFG Caf\x82 \x9B\xDB  X Y Z ");
    EXPECT_EQ(RowSpan(4, 73, 8), "65535/65");
    EXPECT_EQ(RowSpan(5, 1, 2), " 2") << "the next row is drawn as usual";
    EXPECT_EQ(Row(24).substr(0, 3), "F1:");

    // The same damage in an account: a fund number longer than 3 is cut to 3.
    FillAccounts(1);
    AccountAt(Lists.Accounts, 1).FundNumber.Length = 9;
    std::memcpy(AccountAt(Lists.Accounts, 1).FundNumber.Chars, "9\n9", 3);
    AccountAt(Lists.Accounts, 1).Description.Length = 255;
    std::memset(AccountAt(Lists.Accounts, 1).Description.Chars, '\xB1', 23);
    ResetConsole();
    OpenScreen(AccountMode);
    EXPECT_EQ(RowSpan(4, 1, 31), " 1 9 9 " + std::string(23, '\xB1') + " ");
    EXPECT_EQ(Row(5), "");
}

}   // namespace
