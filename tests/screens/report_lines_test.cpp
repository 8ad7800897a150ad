// SPDX-License-Identifier: MIT
// The report's lines: header, total, headings, one line an item in the cells of the screen.
#include "screens/report.h"
#include "support/test_lists.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/date.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/report_fixture.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "screens/open_list_screen.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

namespace {

constexpr char DateLine[] = "               12/21/26          ";
constexpr char AccountHeadings[] = "  Fund#     Description        Acct Num   Code  Shares   Yld   Price    Value";
constexpr char StockHeadings[] = " # S/O  Sym        Name               Shrs    Ref$    Price      Value    Date";

std::string Printf(const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string ExpectedAccountLine(int i) {
    const FundAccount& a = AccountAt(Lists.Accounts, i);
    return Printf("%2d%4s%24s%11s%5s%9.1f%6.2f%7.2f%11.2f", i, Text(a.FundNumber).c_str(), Text(a.Description).c_str(),
                  Text(a.AccountNumber).c_str(), std::string(Text(a.SecurityCode).size(), '*').c_str(),
                  Real48ToDouble(a.Shares), Real48ToDouble(a.Yield), Real48ToDouble(a.Price), Real48ToDouble(a.Value));
}

void FillStocks() {
    for (int i = 1; i <= TableSlots; ++i) {
        StockItem& s = StockAt(Lists.Stocks, i);
        s.Kind = static_cast<uint8_t>(i % 2);
        Assign(s.Symbol, i == 5 ? "ABCDEFG" : "S" + std::to_string(i));
        Assign(s.Name, i == 6 ? "Twenty Characters Ok" : "Name " + std::to_string(i));
        s.Shares = R(i * 100.0);
        s.RefPrice = R(i * 1.125);
        s.Price = R(i == 1 ? 12.125 : i * 0.5);
        s.Value = R(i == 7 ? -1234567890.5 : i * 10.5);
        bool old = i % 2;
        s.PriceYear = old ? 1999 : 2026;
        s.PriceMonth = old ? 3 : 12;
        s.PriceDay = old ? 7 : 21;
    }
}

std::string ExpectedStockLine(int i) {
    const StockItem& s = StockAt(Lists.Stocks, i);
    return Printf("%2d%4s%7s%21s%7.0f%9.3f%9.3f%11.2f %d/%d/%02d", i, i % 2 ? "Opt" : "Stk", Text(s.Symbol).c_str(),
                  Text(s.Name).c_str(), Real48ToDouble(s.Shares), Real48ToDouble(s.RefPrice), Real48ToDouble(s.Price),
                  Real48ToDouble(s.Value), s.PriceMonth, s.PriceDay, s.PriceYear % 100);
}

TEST_F(ReportTest, EmptyListsGiveHeaderTotalHeadingsEmptyLineAndFormFeed) {
    const std::string accountReport =
        Lines({"", DateLine, "ACCOUNT: MAIN", std::string(69, ' ') + "      0.00", AccountHeadings, ""}) + "\f";
    const std::string stockReport =
        Lines({"", DateLine, "STOCKS: STOCKS", std::string(61, ' ') + "      0.00", StockHeadings, ""}) + "\f";
    const struct {
        ListScreenMode Mode;
        const std::string& Expected;
    } cases[] = {{AccountMode, accountReport}, {TransferMode, accountReport}, {StockMode, stockReport}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        ShowList(c.Mode, 0);
        EXPECT_EQ(PrintToFile("empty" + std::to_string(c.Mode)), c.Expected);
    }
}

TEST_F(ReportTest, AccountLineColumnsAndTheCodeOnlyAsAsterisks) {
    FundAccount& account = AccountAt(Lists.Accounts, 1);
    Assign(account.FundNumber, "31");
    Assign(account.Description, "ABCDEFGHIJKLMNOPQRSTUVW");
    Assign(account.AccountNumber, "1234567890");
    Assign(account.SecurityCode, "7316");
    account.Shares = R(100.5);
    account.Yield = R(5.25);
    account.Price = R(10.5);
    account.Value = R(1055.25);
    Assign(AccountAt(Lists.Accounts, 2).FundNumber, "1234");
    Assign(AccountAt(Lists.Accounts, 2).Description, "Growth 8");
    Assign(AccountAt(Lists.Accounts, 2).AccountNumber, "");
    Assign(AccountAt(Lists.Accounts, 2).SecurityCode, "");
    AccountAt(Lists.Accounts, 2).Price = R(2.675);
    AccountAt(Lists.Accounts, 2).Value = R(-3.5);
    ShowList(AccountMode, 2);
    std::string report = PrintToFile("columns");
    std::string line1 = std::string(" 1") + "  31" + " ABCDEFGHIJKLMNOPQRSTUVW" + " 1234567890" + " ****" +
                        "    100.5" + "  5.25" + "  10.50" + "    1055.25";
    std::string line2 = std::string(" 2") + " 123" + std::string(16, ' ') + "Growth 8" + std::string(11, ' ') +
                        std::string(5, ' ') + "      0.0" + "  0.00" + "   2.68" + "      -3.50";
    EXPECT_EQ(report, Lines({"", DateLine, "ACCOUNT: MAIN", std::string(69, ' ') + "   1055.25", AccountHeadings, line1,
                             line2, ""}) +
                          "\f");
    EXPECT_EQ(report.find("7316"), std::string::npos);
    EXPECT_EQ(line1.find("ABC"), 7u) << "a 23-character description starts in column 8";
    EXPECT_EQ(line2.find("Growth"), 22u) << "an 8-character one in column 23";
}

TEST_F(ReportTest, FullAccountListMatchesLinesBuiltFromTheRecords) {
    FillAccounts();
    ShowList(AccountMode, TableSlots);
    Assign(Settings.AccountFileName, "FAMILY");
    double total = 0;
    for (int i = 1; i <= TableSlots; ++i)
        total += Real48ToDouble(AccountAt(Lists.Accounts, i).Shares) * Real48ToDouble(AccountAt(Lists.Accounts, i).Price);
    std::string expected = "\r\n" + std::string(DateLine) + "\r\nACCOUNT: FAMILY\r\n" + std::string(69, ' ') +
                           Printf("%10.2f", total) + "\r\n" + AccountHeadings + "\r\n";
    for (int i = 1; i <= TableSlots; ++i) expected += ExpectedAccountLine(i) + "\r\n";
    expected += "\r\n\f";
    std::string report = PrintToFile("full");
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.find('%'), std::string::npos) << "security codes never reach the report";
    size_t lineEnds = 0;
    for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2)) ++lineEnds;
    EXPECT_EQ(lineEnds, 86u);
}

TEST_F(ReportTest, FullStockListMatchesLinesBuiltFromTheRecords) {
    FillStocks();
    ShowList(StockMode, TableSlots);
    double total = 0;
    for (int i = 1; i <= TableSlots; ++i) total += Real48ToDouble(StockAt(Lists.Stocks, i).Shares) * Real48ToDouble(StockAt(Lists.Stocks, i).Price);
    std::string expected = "\r\n" + std::string(DateLine) + "\r\nSTOCKS: STOCKS\r\n" + std::string(61, ' ') +
                           Printf("%10.2f", total) + "\r\n" + StockHeadings + "\r\n";
    for (int i = 1; i <= TableSlots; ++i) expected += ExpectedStockLine(i) + "\r\n";
    expected += "\r\n\f";
    std::string report = PrintToFile("stocks");
    EXPECT_EQ(report, expected);
    EXPECT_NE(report.find("\r\n 1 Opt     S1               Name 1    100    1.125   12.125    "), std::string::npos);
    EXPECT_NE(report.find(" 3/7/99\r\n"), std::string::npos);
    EXPECT_NE(report.find(" 12/21/26\r\n"), std::string::npos);
}

// A small negative holding shows as negative even when its digits round away.
TEST_F(ReportTest, NegativeValuesThatRoundToZeroKeepTheirMinusSign) {
    FundAccount& account = AccountAt(Lists.Accounts, 1);
    Assign(account.FundNumber, "31");
    Assign(account.Description, "Small");
    Assign(account.AccountNumber, "");
    Assign(account.SecurityCode, "");
    account.Shares = R(-0.04);
    account.Yield = R(-0.004);
    account.Price = R(0.025);
    account.Value = R(-0.001);
    ShowList(AccountMode, 1);
    std::string accounts = PrintToFile("accounts");
    EXPECT_NE(accounts.find("\r\n" + std::string(69, ' ') + "     -0.00\r\n"), std::string::npos) << accounts;
    EXPECT_NE(accounts.find("Small" + std::string(16, ' ') + "     -0.0 -0.00   0.03      -0.00\r\n"),
              std::string::npos)
        << accounts;

    StockItem& stock = StockAt(Lists.Stocks, 1);
    Assign(stock.Symbol, "IBM");
    Assign(stock.Name, "Tiny");
    stock.Shares = R(-0.4);
    stock.RefPrice = R(-0.0004);
    stock.Price = R(0.001);
    stock.Value = R(-0.0004);
    ShowList(StockMode, 1);
    std::string stocks = PrintToFile("stocks");
    EXPECT_NE(stocks.find("\r\n" + std::string(61, ' ') + "     -0.00\r\n"), std::string::npos) << stocks;
    EXPECT_NE(stocks.find("Tiny     -0   -0.000    0.001      -0.00 12/21/26\r\n"), std::string::npos) << stocks;
}

TEST_F(ReportTest, DatesShowTheYearInTwoDigitsWithALeadingZero) {
    const struct {
        DosDate Date;
        const char* Shown;
    } cases[] = {
        {{2026, 12, 22}, "12/22/26"}, {{2005, 1, 5}, "1/5/05"},     {{2000, 1, 1}, "1/1/00"},
        {{1999, 3, 7}, "3/7/99"},     {{1988, 12, 31}, "12/31/88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        Today = c.Date;
        Assign(StockAt(Lists.Stocks, 1).Symbol, "IBM");
        StockAt(Lists.Stocks, 1).PriceYear = c.Date.Year;
        StockAt(Lists.Stocks, 1).PriceMonth = c.Date.Month;
        StockAt(Lists.Stocks, 1).PriceDay = c.Date.Day;
        ShowList(StockMode, 1);
        std::string report = PrintToFile("d" + std::to_string(c.Date.Year));
        std::string dateLine = std::string(15, ' ') + c.Shown + std::string(10, ' ');
        EXPECT_EQ(report.substr(0, 2 + dateLine.size() + 2), "\r\n" + dateLine + "\r\n");
        // Line 6, the item: 70 columns of fields, a blank, the date.
        size_t start = report.find("\r\n 1 Stk");
        ASSERT_NE(start, std::string::npos) << report;
        start += 2;
        std::string item = report.substr(start, report.find("\r\n", start) - start);
        EXPECT_EQ(item.substr(70), std::string(" ") + c.Shown);
    }
}

TEST_F(ReportTest, ADamagedKindPrintsAsOnTheScreen) {
    FillStocks();
    StockAt(Lists.Stocks, 2).Kind = 7;
    ShowList(StockMode, 2);
    EXPECT_NE(PrintToFile("damaged").find("\r\n 2 ???     S2"), std::string::npos);
}

}   // namespace
