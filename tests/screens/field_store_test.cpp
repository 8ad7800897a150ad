// SPDX-License-Identifier: MIT
// What an entry typed into a column of the account and stock screens stores,
// recomputes and spreads to the other items of its fund.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/keyboard.h"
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
#include "screens/field_entry_fixture.h"
#include "support/screen_test.h"
#include "screens/open_list_screen.h"
#include "core/date.h"

namespace {

TEST_F(FieldEntryTest, SharesTypedAtAPriceGiveTheValueAndTheTotal) {
    AddAccount("315", 0, 10);
    AddAccount("042", 5, 2);
    Open(AccountMode);
    EXPECT_EQ(RowSpan(1, 70, 10), "     10.00");
    GoTo(1, 5);
    Enter("12\r");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Shares, R(12));
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(120));
    EXPECT_EQ(RowSpan(4, 48, 8), "    12.0");
    EXPECT_EQ(RowSpan(4, 70, 10), "    120.00");
    EXPECT_EQ(RowSpan(1, 70, 10), "    130.00");
    for (int column = 48; column < 56; ++column) EXPECT_EQ(AttributeAt(column, 4), NormalAttr) << column;
    EXPECT_EQ(CursorColumn(), 48);
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(FieldEntryTest, ValueTypedSetsThePriceOnlyWhenThereAreShares) {
    struct Case {
        double Shares;
        const char* Price;
        const char* Total;
    } cases[] = {
        {40, " 25.00", "   1000.00"},
        {0, "  7.00", "      0.00"},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", c.Shares, 7);
        Open(AccountMode);
        GoTo(1, 8);
        Enter("1000\r");
        EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(1000)) << c.Shares;
        EXPECT_EQ(RowSpan(4, 63, 6), c.Price) << c.Shares;
        EXPECT_EQ(RowSpan(4, 70, 10), "   1000.00") << c.Shares;
        EXPECT_EQ(RowSpan(1, 70, 10), c.Total) << c.Shares;
    }
}

TEST_F(FieldEntryTest, APriceReachesTheFundOnEveryPageButOnlyTheShownRowsAreRedrawn) {
    for (int i = 1; i <= 25; ++i) AddAccount(i == 2 || i == 22 ? "315" : "042", i, 1);
    Open(AccountMode);
    GoTo(2, 7);
    std::vector<std::string> before = Screen();
    Enter("20\r");
    for (int i = 1; i <= 25; ++i) {
        bool shares = i == 2 || i == 22;
        EXPECT_EQ(AccountAt(Lists.Accounts, i).Price, R(shares ? 20 : 1)) << i;
        EXPECT_EQ(AccountAt(Lists.Accounts, i).Value, R(shares ? i * 20 : i)) << i;
    }
    std::vector<std::string> after = Screen();
    for (int row = 2; row <= 25; ++row)
        if (row != 5) {
            EXPECT_EQ(after[row - 1], before[row - 1]) << "row " << row;
        }
    EXPECT_EQ(RowSpan(5, 63, 6), " 20.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "     40.00");
    ListCommand(State, ExtendedKey(KeyPgDn));
    EXPECT_EQ(RowSpan(5, 63, 6), " 20.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "    440.00");
}

TEST_F(FieldEntryTest, QuotesAreSharedOnlyByTheVerySameFundNumber) {
    struct Case {
        const char* Current;
        const char* Other;
        int Field;
        bool Shared;
    } cases[] = {
        {"315", "315", 7, true},  {"315", "315", 6, true},  {"31", "31 ", 7, false},  {"31 ", "31", 6, false},
        {"abc", "ABC", 7, false}, {"Abc", "abc", 6, false}, {"000", "000", 7, false}, {"000", "000", 6, false},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount(c.Current, 2, 1, 1);
        AddAccount(c.Other, 3, 1, 1);
        Open(AccountMode);
        GoTo(1, c.Field);
        Enter("9\r");
        std::string label = std::string("'") + c.Current + "' to '" + c.Other + "' field " + std::to_string(c.Field);
        double expected = c.Shared ? 9 : 1;
        const FundAccount& other = AccountAt(Lists.Accounts, 2);
        EXPECT_EQ(c.Field == 7 ? other.Price : other.Yield, R(expected)) << label;
        EXPECT_EQ(other.Value, R(c.Field == 7 ? 3 * expected : 3)) << label;
        EXPECT_EQ(RowSpan(5, 57, 5), c.Field == 6 && c.Shared ? " 9.00" : " 1.00") << label;
        EXPECT_EQ(RowSpan(5, 63, 6), c.Field == 7 && c.Shared ? "  9.00" : "  1.00") << label;
    }
}

TEST_F(FieldEntryTest, AnEmptyPriceEntryStillSpreadsTheCurrentQuote) {
    AddAccount("315", 1, 7);
    AddAccount("315", 2, 1);
    Open(AccountMode);
    GoTo(1, 7);
    Enter("5\b\r");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Price, R(7));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Price, R(7));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Value, R(14));
    EXPECT_EQ(RowSpan(4, 63, 6), "  7.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "     14.00");
    EXPECT_EQ(RowSpan(1, 70, 10), "     21.00");
}

TEST_F(FieldEntryTest, ARefusedAccountNumberChangesNothingAndShowsTheOldValue) {
    struct Case {
        int Field;
        const char* Keys;
        int Beeps;
    } cases[] = {
        {5, "12a\r", 1},   {5, "12 \r", 1}, {6, "1e39\r", 1}, {7, ".5\r", 1},
        {7, "-1e39\r", 1}, {8, "5.\r", 0},  {8, "   \r", 0},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 4, 10, 2);
        AddAccount("315", 1, 3, 1);
        FundAccount saved[3];
        std::memcpy(saved, RecordOf(Lists.Accounts, 0), sizeof saved);
        Open(AccountMode);
        std::vector<std::string> before = Screen();
        GoTo(1, c.Field);
        Enter(c.Keys);
        std::string label = std::to_string(c.Field) + " '" + c.Keys + "'";
        EXPECT_TRUE(SameBytes(saved, RecordOf(Lists.Accounts, 0), sizeof saved)) << label;
        EXPECT_EQ(Screen(), before) << label;
        EXPECT_EQ(BeepCount(), c.Beeps) << label;
    }
}

TEST_F(FieldEntryTest, ARefusedStockNumberKeepsTheValueAndTheDate) {
    for (int field : {4, 5, 6}) {
        Reset();
        AddStock(0, 100, 2);
        StockItem saved = StockAt(Lists.Stocks, 1);
        Open(StockMode);
        std::string before = ScreenRowText(4);
        GoTo(1, field);
        Enter("1..2\r");
        EXPECT_TRUE(SameBytes(&saved, &StockAt(Lists.Stocks, 1), sizeof saved)) << field;
        EXPECT_EQ(ScreenRowText(4), before) << field;
        EXPECT_EQ(BeepCount(), 1) << field;
    }
}

TEST_F(FieldEntryTest, TheKindIsAnOptionOnlyForAnEntryBeginningWithO) {
    struct Case {
        const char* Keys;
        uint8_t Kind;
    } cases[] = {{"o\r", 1}, {"O\r", 1}, {"Opt\r", 1}, {"S\r", 0}, {"s\r", 0}, {"X\r", 0}, {" o\r", 0}};
    for (const Case& c : cases) {
        Reset();
        AddStock(static_cast<uint8_t>(1 - c.Kind), 1, 1);
        Open(StockMode);
        GoTo(1, 1);
        Enter(c.Keys);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).Kind, c.Kind) << c.Keys;
        EXPECT_EQ(RowSpan(4, 4, 3), c.Kind == 1 ? "Opt" : "Stk") << c.Keys;
    }
}

TEST_F(FieldEntryTest, StockSharesOrPriceRevalueAndDateTheItemToday) {
    struct Case {
        int Field;
        const char* Keys;
        const char* Shown;   // the typed column, at its own position
        int Column;
        const char* Value;
    } cases[] = {
        {4, "50\r", "    50", 37, "    100.00"},
        {6, "2.5\r", "   2.500", 53, "    250.00"},
    };
    for (const Case& c : cases) {
        Reset();
        Today = {1988, 3, 7};
        AddStock(0, 100, 2);
        Open(StockMode);
        GoTo(1, c.Field);
        Enter(c.Keys);
        EXPECT_EQ(RowSpan(4, c.Column, static_cast<int>(std::strlen(c.Shown))), c.Shown) << c.Field;
        EXPECT_EQ(RowSpan(4, 62, 10), c.Value) << c.Field;
        // The shorter date covers the whole of the old 12/31/88.
        EXPECT_EQ(RowSpan(4, 73, 8), "3/7/88  ") << c.Field;
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceYear, 1988);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceMonth, 3);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceDay, 7);
    }
}

TEST_F(FieldEntryTest, AReferencePriceTypedKeepsTheValueAndTheDate) {
    AddStock(0, 100, 2);
    Open(StockMode);
    GoTo(1, 5);
    Enter("3.25\r");
    EXPECT_EQ(StockAt(Lists.Stocks, 1).RefPrice, R(3.25));
    EXPECT_EQ(StockAt(Lists.Stocks, 1).Value, R(200));
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceMonth, 12);
    EXPECT_EQ(RowSpan(4, 44, 8), "   3.250");
}

}   // namespace
