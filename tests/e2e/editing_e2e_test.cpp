// SPDX-License-Identifier: MIT
// User stories of keeping the lists by hand: items added in a new folder, every
// field typed, one item deleted and one moved, the list saved, and a second
// start that shows it again; and a full list that refuses one more.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Types account and stock lists into the program through E2eSession and checks the rows on the
// screen, the totals and the saved files. After the first session has ended, the two typing tests
// rebuild the expected records in the tables Accounts and Stocks, compare their bytes with the
// file, and start a second session in the same folder that must show the same screen. The last
// test begins with a full list and requires that a refused insert leaves the file unchanged. These
// tables and Today are shared by the tests, so each test clears the table it uses before filling
// it.
Real48 R(double value) {
    Real48 result = Real48Zero();
    EXPECT_TRUE(DoubleToReal48(value, result)) << value;
    return result;
}

// An 80-column row with each text at its 1-based column.
std::string Laid(std::initializer_list<std::pair<int, std::string>> texts) {
    // Each text overwrites as many cells as it has bytes, so the row keeps its 80 cells only while
    // the texts end by column 80. The longest fit here is 8 cells from column 73.
    std::string row(80, ' ');
    for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
    return row;
}

// The local date, since the saved records are compared with it. tm_year counts from 1900 and
// tm_mon from 0, so 125 and 0 become 2025 and 1.
DosDate LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
            static_cast<uint16_t>(local.tm_mday)};
}

// From row mode into field 1, then each text typed into the next field; an
// arrow stores each entry and Enter the last one.
void TypeFields(E2eSession& s, std::initializer_list<const char*> texts) {
    s.Press("Right");
    // Counts down to find the last text. Three texts give Right, text, Right, text, Right, text,
    // Enter.
    size_t left = texts.size();
    for (const char* text : texts) {
        s.Type(text);
        s.Press(--left == 0 ? "Enter" : "Right");
    }
}

TEST(EditingE2e, AccountsTypedInANewFolderAreSavedAsShownAndShownAgain) {
    TempFolder folder;
    folder.Write(NamesFile());
    std::string shown;
    {
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(AnswerFirstStartQuestions(s));
        ASSERT_TRUE(ReachMainMenu(s));
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.", 4));

        s.Press("Ins");
        ASSERT_TRUE(s.WaitForText(" 1 000 New Account", 4));
        TypeFields(s, {"315", "Growth Fund", "X57-680", "88", "41.5", "1.25", "26"});
        s.Press("Ins");
        TypeFields(s, {"012", "Income Fund", "7305516", "4321", "100", "3.5", "12.5"});
        s.Press("Ins");
        // The yield and the price go to the other account of fund 315; the
        // value then sets this account's price alone.
        TypeFields(s, {"315", "Growth IRA", "551-2", "9911", "10", "1.5", "27", "300"});
        ASSERT_TRUE(s.WaitForText("   2670.50", 1));   // 41.5 x 27 + 100 x 12.5 + 300
        s.Press("Up");
        s.Press("Del");
        ASSERT_TRUE(s.WaitForText("  Delete this item? (Y/N) ", 5));
        s.Type("y");
        ASSERT_TRUE(s.WaitForText("   1420.50", 1));
        s.Press("F7");
        ASSERT_TRUE(s.WaitForText(" 1 315 Growth IRA", 4));
        EXPECT_EQ(s.RowCp437(4), Laid({{1, " 1"},
                                       {4, "315"},
                                       {8, "Growth IRA"},
                                       {32, "551-2"},
                                       {43, "****"},
                                       {48, "    10.0"},
                                       {57, " 1.50"},
                                       {63, " 30.00"},
                                       {70, "    300.00"}}));
        EXPECT_EQ(s.RowCp437(5), Laid({{1, " 2"},
                                       {4, "315"},
                                       {8, "Growth Fund"},
                                       {32, "X57-680"},
                                       {43, "**"},
                                       {48, "    41.5"},
                                       {57, " 1.50"},
                                       {63, " 27.00"},
                                       {70, "   1120.50"}}));
        EXPECT_EQ(s.RowCp437(6), std::string(80, ' '));
        EXPECT_EQ(s.Attribute(1, 4), s.Attribute(70, 1)) << "the moved item keeps the marker";
        EXPECT_FALSE(s.ScreenHas("9911")) << "security codes only as asterisks";
        EXPECT_EQ(s.Bells(), 0);
        shown = s.ScreenText();

        ASSERT_TRUE(BackToMainMenu(s));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
    }

    ClearListTable(Lists.Accounts);
    PutAccount(1, "315", "Growth IRA", "551-2", "9911");
    FundAccount& ira = AccountAt(Lists.Accounts, 1);
    ira.Shares = R(10);
    ira.Yield = R(1.5);
    ira.Value = R(300);
    ira.Price = ira.Value / ira.Shares;
    PutAccount(2, "315", "Growth Fund", "X57-680", "88");
    FundAccount& growth = AccountAt(Lists.Accounts, 2);
    growth.Shares = R(41.5);
    growth.Yield = R(1.5);
    growth.Price = R(27);
    growth.Value = growth.Shares * growth.Price;
    EXPECT_EQ(folder.Read("MAIN.ACT"), std::string(TableBytes(Lists.Accounts)));

    E2eSession again({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(again));
    again.Press("F1");
    ASSERT_TRUE(again.WaitForText(" 1 315 Growth IRA", 4));
    EXPECT_EQ(again.ScreenText(), shown);
    ASSERT_TRUE(BackToMainMenu(again));
    again.Press("F10");
    EXPECT_EQ(again.WaitForExit(), 0);
}

TEST(EditingE2e, StocksTypedInANewFolderCarryTodaysDateAndAreShownAgain) {
    TempFolder folder;
    folder.Write(NamesFile());
    Today = LocalDate();
    char year[3];
    std::snprintf(year, sizeof year, "%02d", Today.Year % 100);
    std::string date = std::to_string(Today.Month) + "/" + std::to_string(Today.Day) + "/" + year;
    std::string shown;
    {
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(AnswerFirstStartQuestions(s));
        ASSERT_TRUE(ReachMainMenu(s));
        s.Press("F3");
        ASSERT_TRUE(s.WaitForText("NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.", 4));
        s.Press("Ins");
        TypeFields(s, {"o", "IBMEJ", "IBM May 150 Call", "10", "3.5", "4.125"});
        s.Press("Ins");
        TypeFields(s, {"S", "IBM", "Intl Machines", "100", "118", "120.25"});
        s.Press("Ins");
        TypeFields(s, {"X", "JUNK"});
        s.Press("Del");
        ASSERT_TRUE(s.WaitForText("  Delete this item? (Y/N) ", 6));
        s.Type("Y");
        ASSERT_TRUE(s.WaitForTextGone("JUNK", 6));
        s.Press("F7");
        ASSERT_TRUE(s.WaitForText(" 1 Stk IBM", 4));
        // The longest date, 12/31/yy, fills the column's 8 cells to the screen's edge.
        const std::string dateCells = (date + "        ").substr(0, 8);
        ASSERT_LE(date.size(), 8u);
        EXPECT_EQ(s.RowCp437(4), Laid({{1, " 1"},
                                       {4, "Stk"},
                                       {8, "IBM"},
                                       {16, "Intl Machines"},
                                       {37, "   100"},
                                       {44, " 118.000"},
                                       {53, " 120.250"},
                                       {62, "  12025.00"},
                                       {73, dateCells}}));
        EXPECT_EQ(s.RowCp437(5), Laid({{1, " 2"},
                                       {4, "Opt"},
                                       {8, "IBMEJ"},
                                       {16, "IBM May 150 Call"},
                                       {37, "    10"},
                                       {44, "   3.500"},
                                       {53, "   4.125"},
                                       {62, "     41.25"},
                                       {73, dateCells}}));
        EXPECT_EQ(s.RowCp437(1).substr(61, 10), "  12066.25");
        EXPECT_EQ(s.Bells(), 0);
        shown = s.ScreenText();
        ASSERT_TRUE(BackToMainMenu(s));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
    }

    ClearListTable(Lists.Stocks);   // dated Today, as the program's blank records are
    StockItem& ibm = StockAt(Lists.Stocks, 1);
    Assign(ibm.Symbol, "IBM");
    Assign(ibm.Name, "Intl Machines");
    ibm.Shares = R(100);
    ibm.RefPrice = R(118);
    ibm.Price = R(120.25);
    ibm.Value = ibm.Price * ibm.Shares;
    StockItem& option = StockAt(Lists.Stocks, 2);
    option.Kind = 1;
    Assign(option.Symbol, "IBMEJ");
    Assign(option.Name, "IBM May 150 Call");
    option.Shares = R(10);
    option.RefPrice = R(3.5);
    option.Price = R(4.125);
    option.Value = option.Price * option.Shares;
    std::string saved = folder.Read("STOCKS.STK");
    EXPECT_EQ(saved, std::string(TableBytes(Lists.Stocks)));

    E2eSession again({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(again));
    again.Press("F3");
    ASSERT_TRUE(again.WaitForText(" 1 Stk IBM", 4));
    EXPECT_EQ(again.ScreenText(), shown);
    ASSERT_TRUE(BackToMainMenu(again));
    again.Press("F10");
    EXPECT_EQ(again.WaitForExit(), 0);
}

TEST(EditingE2e, AFullListShowsWhyInsAddsNothingAndTheLegendComesBack) {
    ClearListTable(Lists.Accounts);
    for (int slot = 1; slot <= TableSlots; ++slot)
        PutAccount(slot, "315", ("Fund " + std::to_string(slot)).c_str(), "1", "1");
    const std::string accounts = std::string(TableBytes(Lists.Accounts));
    E2eSession s({.Files = {NamesFile(),
                            {"kv53.cnf", DefaultSettingsBytes()},
                            {"MAIN.ACT", accounts},
                            {"STOCKS.STK", BlankStockFileBytes()}}});
    ASSERT_TRUE(ReachMainMenu(s));
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText(" 1 315 Fund 1", 4));
    const std::string legend = s.RowCp437(24);
    s.Press("Ins");
    const std::string message = "               YOU HAVE 80 ITEMS.  CAN'T ADD ANY MORE.                 ";
    ASSERT_EQ(message.size(), 71u);
    ASSERT_TRUE(s.WaitForText("YOU HAVE 80 ITEMS.", 24));
    EXPECT_EQ(s.RowCp437(24).substr(0, 71), message);
    EXPECT_EQ(s.RowCp437(24).substr(71), legend.substr(71)) << "the legend's end stays";
    EXPECT_EQ(s.Attribute(1, 24), s.Attribute(1, 4)) << "in the marker's Highlight";
    EXPECT_EQ(s.Attribute(71, 24), s.Attribute(1, 4));
    EXPECT_EQ(s.Bells(), 1);
    ASSERT_TRUE(s.WaitUntil([&] { return s.RowCp437(24) == legend; }, "the legend back on row 24", 6));
    EXPECT_EQ(s.Attribute(1, 4), s.Attribute(70, 1)) << "item 1 still marked";
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), accounts);
}

}   // namespace
