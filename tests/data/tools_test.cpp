// SPDX-License-Identifier: MIT
// kalvano-data run as the user runs it, its output judged by the tools that
// read it: hledger and ledger for the journal, bean-check for the beancount
// file, and kalvano-data's own import for the CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "data/exact_decimal.h"
#include "support/test_lists.h"
#include "data/list_file.h"
#include "data_tool.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "support/record_files.h"

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState Screen{&Lists};

const char* const Date = "2026-12-22";

// A list as a test builds it: fills Accounts or Stocks and writes the file.
struct ListCase {
    const char* Name;
    const char* File;   // MAIN.ACT or STOCKS.STK
    std::function<void(const TempFolder&)> Make;
};

void Holding(int slot, const char* fund, const char* description, const char* number, double shares, double price) {
    PutAccount(slot, fund, description, number, "1234");
    AccountAt(Lists.Accounts, slot).Shares = Real48FromDouble(shares);
    AccountAt(Lists.Accounts, slot).Price = Real48FromDouble(price);
    AccountAt(Lists.Accounts, slot).Value = AccountAt(Lists.Accounts, slot).Shares * AccountAt(Lists.Accounts, slot).Price;
}

void Item(int slot, uint8_t kind, const char* symbol, const char* name, double shares, double price) {
    StockItem& item = StockAt(Lists.Stocks, slot);
    item.Kind = kind;
    Assign(item.Symbol, symbol);
    Assign(item.Name, name);
    item.Shares = Real48FromDouble(shares);
    item.Price = Real48FromDouble(price);
    item.Value = item.Shares * item.Price;
}

void ImportSample(const TempFolder& folder, const char* sample, const char* file) {
    folder.Write({"sample.csv", ReadSourceFile(std::string("tests/data/samples/") + sample)});
    ToolRun run = RunData(folder, {"import", "sample.csv", file});
    ASSERT_EQ(run.Exit, 0) << run.Err;
}

const ListCase ListCases[] = {
    {"the sample accounts", "MAIN.ACT", [](const TempFolder& f) { ImportSample(f, "accounts.csv", "MAIN.ACT"); }},
    {"the sample stocks", "STOCKS.STK", [](const TempFolder& f) { ImportSample(f, "stocks.csv", "STOCKS.STK"); }},
    {"an empty account list", "MAIN.ACT",
     [](const TempFolder& f) {
         ClearListTable(Lists.Accounts);
         WriteAccountFile(f, "MAIN.ACT");
     }},
    {"an empty stock list", "STOCKS.STK",
     [](const TempFolder& f) {
         ClearListTable(Lists.Stocks);
         WriteStockFile(f, "STOCKS.STK");
     }},
    {"one fund at two prices, half cents, odd names", "MAIN.ACT",
     [](const TempFolder& f) {
         ClearListTable(Lists.Accounts);
         Holding(1, "000", "New Account", "0000000000", 3, 0.125);
         Holding(2, "000", "New Account", "0000000000", 1, 0.375);
         Holding(3, "1;2", "Semi; colon \"fund\"", "12:34 56", 1000.333, 9.875);
         Holding(4, "USD", "Not a dollar", "1", -40, 25.5);
         Holding(5, "", "No fund number", "", 0.000001, 123456.789);
         Holding(6, "9\x82", "Caf\x82 fund", "0000000009", 123456789.5, 0.01);
         WriteAccountFile(f, "MAIN.ACT");
     }},
    {"stocks whose symbols break beancount's rules", "STOCKS.STK",
     [](const TempFolder& f) {
         ClearListTable(Lists.Stocks);
         Item(1, 0, "F", "Ford", 50, 12.75);
         Item(2, 0, "FX", "A real FX", 1, 3);
         Item(3, 0, "brk/b", "Lower and slash", 2, 300.005);
         Item(4, 1, "USD", "Named like the price", 7, 1.5);
         Item(5, 0, "A\"B;C", "Quote and semicolon", 3, 0.335);
         Item(6, 2, "9-", "Damaged kind", -1, 10);
         WriteStockFile(f, "STOCKS.STK");
     }},
};

// The total the list screen shows, by the screen's own rule.
Real48 ScreenTotal(const char* file) {
    Screen.Mode = std::strstr(file, ".STK") ? StockMode : AccountMode;
    ComputeTotal(Screen);
    return Screen.PortfolioTotal;
}

// Reads the list file the test made back into the tables (they hold it already
// when the test built it; an imported sample is only in the file).
void LoadTable(const TempFolder& folder, const char* file) {
    std::string bytes = folder.Read(file);
    if (std::strstr(file, ".STK")) {
        ASSERT_EQ(bytes.size(), sizeof(StockItem) * TableSlots);
        std::memcpy(&StockAt(Lists.Stocks, 1), bytes.data(), bytes.size());
        Lists.Stocks.Count = 0;
        while (Lists.Stocks.Count < TableSlots && !IsEndMarker(Lists.Stocks, Lists.Stocks.Count + 1)) ++Lists.Stocks.Count;
    } else {
        ASSERT_EQ(bytes.size(), sizeof(FundAccount) * TableSlots);
        std::memcpy(&AccountAt(Lists.Accounts, 1), bytes.data(), bytes.size());
        Lists.Accounts.Count = 0;
        while (Lists.Accounts.Count < TableSlots && !IsEndMarker(Lists.Accounts, Lists.Accounts.Count + 1)) ++Lists.Accounts.Count;
    }
}

// The number on the last line of a report ("21,792.91 USD", or "0").
double LastAmount(const std::string& report) { return std::stod(LastNumberText(report)); }

// A total that lies on a half cent rounds up on the screen and to even in
// hledger; any other shows the same cents in both.
bool OnHalfCent(Real48 total) {
    std::string exact = ExactDecimal(total);
    return ExactPlaces(total) == 3 && exact.back() == '5';
}

// One list of the cases made, loaded and exported in a format; Total is
// what its list screen shows.
struct ExportedList {
    Real48 Total;
    ToolRun Run;
    bool Empty;
};

ExportedList ExportList(const ListCase& c, const TempFolder& folder, const char* format) {
    c.Make(folder);
    LoadTable(folder, c.File);
    Real48 total = ScreenTotal(c.File);
    bool empty = (std::strstr(c.File, ".STK") ? Lists.Stocks : Lists.Accounts).Count == 0;
    return {total, RunData(folder, {"export", "--format", format, "--date", Date, c.File}), empty};
}

TEST(LedgerJournal, HledgerValuesEveryListAtTheTotalOfTheListScreen) {
    for (const ListCase& c : ListCases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        auto [total, exported, empty] = ExportList(c, folder, "hledger");
        ASSERT_EQ(exported.Exit, 0) << exported.Err;
        EXPECT_EQ(exported.Err, "");
        folder.Write({"list.journal", exported.Out});
        ToolRun check = RunIn(folder, "hledger", {"-f", "list.journal", "check", "--strict"});
        EXPECT_EQ(check.Exit, 0) << check.Err << exported.Out;
        ToolRun balance = RunIn(folder, "hledger", {"-f", "list.journal", "balance", "--value=end,USD"});
        ASSERT_EQ(balance.Exit, 0) << balance.Err << exported.Out;
        double shown = LastAmount(balance.Out);
        EXPECT_LE(std::fabs(shown - Real48ToDouble(total)), 0.005 + 1e-9) << balance.Out << exported.Out;
        if (!OnHalfCent(total)) {
            char cents[64];
            std::snprintf(cents, sizeof cents, "%.2f", shown);
            EXPECT_EQ(std::string(cents), FormatFixed(total, 0, 2)) << balance.Out;
        }
        EXPECT_NE(exported.Out.find("The total of the list screen: " + FormatFixed(total, 0, 2) + " USD."),
                  std::string::npos);
    }
}

// ledger rounds halves its own way: its total is held to half a cent.
void ExpectLedgerTakes(const TempFolder& folder, const std::string& journal, Real48 total, bool empty) {
    ToolRun check = RunIn(folder, "ledger", {"-f", "list.journal", "bal"});
    EXPECT_EQ(check.Exit, 0) << check.Err << journal;
    EXPECT_EQ(check.Err, "") << journal;
    if (empty) return;
    ToolRun valued = RunIn(folder, "ledger", {"-f", "list.journal", "bal", "-X", "USD"});
    ASSERT_EQ(valued.Exit, 0) << valued.Err;
    EXPECT_LE(std::fabs(LastAmount(valued.Out) - Real48ToDouble(total)), 0.005 + 1e-9) << valued.Out << journal;
}

TEST(LedgerJournal, LedgerReadsEveryListAndValuesItAtTheTotalOfTheListScreen) {
    for (const ListCase& c : ListCases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        auto [total, exported, empty] = ExportList(c, folder, "ledger");
        ASSERT_EQ(exported.Exit, 0) << exported.Err;
        folder.Write({"list.journal", exported.Out});
        ExpectLedgerTakes(folder, exported.Out, total, empty);
    }
}

// bean-check takes list.beancount without a word, and bean-query sums its
// assets to the total.
void ExpectBeancountTakes(const TempFolder& folder, const std::string& journal, Real48 total, bool empty) {
    ToolRun check = RunIn(folder, "bean-check", {"list.beancount"});
    EXPECT_EQ(check.Exit, 0) << check.Out << check.Err << journal;
    EXPECT_EQ(check.Out + check.Err, "") << journal;
    if (empty) return;
    ToolRun query =
        RunIn(folder, "bean-query",
              {"list.beancount", "SELECT str(sum(number(convert(position, 'USD')))) WHERE account ~ '^Assets'"});
    ASSERT_EQ(query.Exit, 0) << query.Err;
    EXPECT_LE(std::fabs(LastAmount(query.Out) - Real48ToDouble(total)), 1e-6 * (1 + std::fabs(Real48ToDouble(total))))
        << query.Out;
}

// Both lists in one file: every tool takes it, each commodity and account is
// declared once, and the holdings total both list screens.
TEST(Journals, AnAccountListAndAStockListGoIntoOneFileThatEveryToolTakes) {
    const struct {
        const char* Name;
        const ListCase& Accounts;
        const ListCase& Stocks;
    } pairs[] = {
        {"the samples", ListCases[0], ListCases[1]},
        {"odd names in both", ListCases[4], ListCases[5]},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.Name);
        TempFolder folder;
        pair.Accounts.Make(folder);
        pair.Stocks.Make(folder);
        LoadTable(folder, "MAIN.ACT");
        LoadTable(folder, "STOCKS.STK");
        Real48 total = ScreenTotal("MAIN.ACT") + ScreenTotal("STOCKS.STK");

        ToolRun journal = RunData(folder, {"export", "--format", "hledger", "--date", Date, "MAIN.ACT", "STOCKS.STK"});
        ASSERT_EQ(journal.Exit, 0) << journal.Err;
        EXPECT_NE(journal.Out.find("; The total of both lists: " + FormatFixed(total, 0, 2) + " USD.\n"),
                  std::string::npos)
            << journal.Out;
        folder.Write({"list.journal", journal.Out});
        ToolRun check = RunIn(folder, "hledger", {"-f", "list.journal", "check", "--strict"});
        EXPECT_EQ(check.Exit, 0) << check.Err << journal.Out;
        ToolRun balance = RunIn(folder, "hledger", {"-f", "list.journal", "balance", "--value=end,USD"});
        ASSERT_EQ(balance.Exit, 0) << balance.Err;
        EXPECT_LE(std::fabs(LastAmount(balance.Out) - Real48ToDouble(total)), 0.005 + 1e-9) << balance.Out;
        ExpectLedgerTakes(folder, journal.Out, total, false);

        ToolRun beancount =
            RunData(folder, {"export", "--format", "beancount", "--date", Date, "MAIN.ACT", "STOCKS.STK"});
        ASSERT_EQ(beancount.Exit, 0) << beancount.Err;
        folder.Write({"list.beancount", beancount.Out});
        ExpectBeancountTakes(folder, beancount.Out, total, false);
    }
}

TEST(Beancount, BeanCheckTakesEveryListAndItsAssetsAreTheScreenTotal) {
    for (const ListCase& c : ListCases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        auto [total, exported, empty] = ExportList(c, folder, "beancount");
        ASSERT_EQ(exported.Exit, 0) << exported.Err;
        folder.Write({"list.beancount", exported.Out});
        ExpectBeancountTakes(folder, exported.Out, total, empty);
    }
}

// The README's bean-query line shows the list screen's total to the cent:
// beancount shows a currency with the places its numbers are written with.
TEST(Beancount, TheReadmesQueryShowsTheScreenTotalToTheCent) {
    std::string query = ReadmeBeanQuery("s.beancount");
    ASSERT_NE(query, "");
    for (const ListCase& c : ListCases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        auto [total, exported, empty] = ExportList(c, folder, "beancount");
        ASSERT_EQ(exported.Exit, 0) << exported.Err;
        if (empty) continue;
        folder.Write({"s.beancount", exported.Out});
        ToolRun shown = RunIn(folder, "bean-query", {"s.beancount", query});
        ASSERT_EQ(shown.Exit, 0) << shown.Err;
        if (!OnHalfCent(total)) {
            EXPECT_EQ(ShownCents(LastNumberText(shown.Out)), FormatFixed(total, 0, 2)) << shown.Out;
        }
    }
}

}   // namespace
