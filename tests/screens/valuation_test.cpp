// SPDX-License-Identifier: MIT
// Values from shares and prices, a price from a typed value, the date of a stock
// price, and the total of a list.
#include <gtest/gtest.h>

#include <vector>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "state/load_all.h"
#include "support/screen_test.h"
#include "core/date.h"

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState Screen{&Lists};

// Expected values are built in the program's own number type, so exact comparisons include its
// rounding.
Real48 R(double value) { return Real48FromDouble(value); }
// Right-aligned in ten characters with two decimals. The expected texts need their leading blanks:
// zero is six blanks and "0.00".
std::string Shown(Real48 value) { return FormatFixed(value, 10, 2); }

// StoredValue is given separately from shares and price, so a case can hold a value that
// contradicts their product.
struct Holding {
    double Shares, Price, StoredValue;
};

class Valuation : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessScreen();
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        Lists.Accounts.Count = 0;
        Lists.Stocks.Count = 0;
    }
    void SetAccounts(const std::vector<Holding>& holdings) {
        Lists.Accounts.Count = static_cast<int>(holdings.size());
        for (int i = 1; i <= Lists.Accounts.Count; ++i) {
            AccountAt(Lists.Accounts, i).Shares = R(holdings[i - 1].Shares);
            AccountAt(Lists.Accounts, i).Price = R(holdings[i - 1].Price);
            AccountAt(Lists.Accounts, i).Value = R(holdings[i - 1].StoredValue);
        }
    }
};

TEST_F(Valuation, TotalIsTheSumOfSharesTimesPriceOverTheListOfTheMode) {
    struct Case {
        const char* Name;
        std::vector<Holding> Holdings;
        const char* Total;
    } cases[] = {
        {"empty list", {}, "      0.00"},
        {"100 shares at 12.50", {{100, 12.5, 1250}}, "   1250.00"},
        {"stored values are not summed", {{100, 12.5, 99999}, {2, 3, 0}}, "   1256.00"},
        {"a negative holding lowers the total", {{100, 12.5, 0}, {-10, 5, 0}}, "   1200.00"},
        {"a value typed with no shares counts nothing", {{0, 7, 500}}, "      0.00"},
    };
    for (const Case& c : cases) {
        for (ListScreenMode mode : {AccountMode, TransferMode}) {
            // This resets the tables but not Screen. The total of the previous round is still
            // there, so ComputeTotal has to start from zero: adding on would turn 1250 into 2500
            // in the second mode.
            SetUp();
            SetAccounts(c.Holdings);
            Screen.Mode = mode;
            ComputeTotal(Screen);
            EXPECT_EQ(Shown(Screen.PortfolioTotal), c.Total) << c.Name << ", mode " << mode;
        }
    }
}

TEST_F(Valuation, TotalCountsOnlyTheItemsOfTheListShown) {
    SetAccounts({{1, 1, 0}});
    AccountAt(Lists.Accounts, 2).Shares = R(1000);   // behind the count: not an item
    AccountAt(Lists.Accounts, 2).Price = R(1000);
    StockAt(Lists.Stocks, 1).Shares = R(200);
    StockAt(Lists.Stocks, 1).Price = R(3.125);
    Lists.Stocks.Count = 1;

    Screen.Mode = AccountMode;
    ComputeTotal(Screen);
    EXPECT_EQ(Shown(Screen.PortfolioTotal), "      1.00");
    Screen.Mode = StockMode;
    ComputeTotal(Screen);
    EXPECT_EQ(Shown(Screen.PortfolioTotal), "    625.00");
}

TEST_F(Valuation, PriceFromValueDividesByTheSharesAndKeepsThePriceWithoutShares) {
    SetAccounts({{3, 9, 1000}, {0, 7, 500}});
    Reprice(Lists.Accounts, 1);
    Reprice(Lists.Accounts, 2);
    EXPECT_EQ(FormatFixed(AccountAt(Lists.Accounts, 1).Price, 6, 2), "333.33");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Price, R(1000) / R(3));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Price, R(7));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Value, R(500));

    Screen.Mode = AccountMode;
    ComputeTotal(Screen);
    EXPECT_EQ(Shown(Screen.PortfolioTotal), "   1000.00")
        << "3 x 333.333... and nothing for the account without shares";
}

TEST_F(Valuation, RevaluingAnAccountMultipliesSharesByPrice) {
    SetAccounts({{12, 10, 0}, {-2.5, 4, 0}});
    Revalue(Lists.Accounts, 1);
    Revalue(Lists.Accounts, 2);
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(120));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Value, R(-10));
}

TEST_F(Valuation, RevaluingAStockDatesItToday) {
    Today = {1988, 3, 7};
    BlankRecord(Lists.Stocks, 1);
    StockAt(Lists.Stocks, 1).Shares = R(200);
    StockAt(Lists.Stocks, 1).Price = R(10.25);
    Today = {2026, 12, 21};   // a later LoadAll
    Revalue(Lists.Stocks, 1);
    EXPECT_EQ(StockAt(Lists.Stocks, 1).Value, R(2050));
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceYear, 2026);
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceMonth, 12);
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceDay, 21);
}

}   // namespace
