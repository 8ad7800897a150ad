// SPDX-License-Identifier: MIT
// User stories of the account screen and the stock screen: a call to the fund
// company's service with its touch-tone requests, the quote service with a
// login, a stock and an option, and the lists saved on the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Drives the program through its account and stock screens by key presses, then checks the screen,
// the bytes the modem received and the files left behind. PreparedFiles fills this process's own
// settings and tables and turns them into the session's starting files, so the tests can build
// their expected values from the same globals. Waiting for the dialled bytes keeps the key presses
// in step with the program. The whole modem record is compared once the program has exited.
Real48 R(double value) { return Real48FromDouble(value); }

void PutStock(int slot, uint8_t kind, const char* symbol, const char* name) {
    StockItem& s = StockAt(Lists.Stocks, slot);
    s.Kind = kind;
    Assign(s.Symbol, symbol);
    Assign(s.Name, name);
    s.Shares = R(100);
    s.Price = R(120.25);
    s.Value = s.Shares * s.Price;
}

// Colour settings, three accounts (two in fund 315) and two stock items.
std::vector<E2eFile> PreparedFiles() {
    SetDefaultSettings();
    Settings.MonitorType = 1;
    Assign(Settings.QuoteAccountNumber, "JD-4410");
    Assign(Settings.QuoteSecurityCode, "2468");
    Today = {2026, 12, 21};
    std::string accounts = AccountFileBytes({{"012", "Income Fund", "7305516", "4321", 100, 12.5},
                                             {"315", "Growth Fund", "X57-680", "88", 40, 25},
                                             {"315", "Growth Fund IRA", "551-2", "9911", 10, 25}});
    ClearListTable(Lists.Stocks);
    PutStock(1, 0, "IBM", "Intl Machines");
    PutStock(2, 1, "IBMEJ", "IBM May 150 Call");
    return {{"kv53.cnf", BytesOf(Settings)},
            {"MAIN.ACT", accounts},
            {"STOCKS.STK", std::string(TableBytes(Lists.Stocks))},
            NamesFile()};
}

// The closing semicolon returns the modem to command mode after dialling, so a later ATDT can send
// more tones within the same call.
std::string Dialled(const std::string& text) { return "ATDT" + text + ";\r"; }

const std::string ModemStart = "ATM1 S11=70;\r";
const std::string HangUpLine = "ATH0;\r";

TEST(ListScreensE2e, AccountCallAsksABalanceAndItsPurchaseInformationThenSavesTheTypedShares) {
    std::vector<E2eFile> files = PreparedFiles();
    const std::string call = Dialled(Text(Settings.PhoneNumber));
    E2eSession s({.Files = files});
    ASSERT_TRUE(ReachMainMenu(s));

    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(s.WaitForModem(ModemStart));
    EXPECT_EQ(s.RowCp437(1).substr(45, 4), "MAIN");
    EXPECT_EQ(s.RowCp437(1).substr(69, 10), "   2500.00");
    EXPECT_EQ(s.Attribute(70, 1), 0 + 16 * 5) << "the total in Highlight";
    EXPECT_EQ(s.RowCp437(5).substr(0, 38), " 2 315 Growth Fund" + std::string(13, ' ') + "X57-680");
    EXPECT_EQ(s.Attribute(1, 4), 0 + 16 * 5) << "item 1 carries the marker";
    EXPECT_EQ(s.Attribute(1, 5), 14 + 16 * 1);
    EXPECT_EQ(s.RowCp437(24).substr(0, 8), "F1:Call ");
    EXPECT_EQ(s.RowCp437(24).substr(49, 4), "\x1B\x18\x19\x1A");
    EXPECT_FALSE(s.CursorVisible());

    s.Press("F1");
    ASSERT_TRUE(s.WaitForModem(call));
    s.Press("Down");
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled("*2*315*X57-680*88#")));
    EXPECT_TRUE(
        s.WaitForText("ATDT*2*315*X57-680*"
                      "**"
                      "#;",
                      2))
        << "the request echoed on row 2, its code masked";
    s.Press("F4");
    ASSERT_TRUE(s.WaitForModem(Dialled("*22#")));

    // The voice gives the balance: 41.5 shares at 26.00, typed into the row;
    // the price goes to the other account of fund 315 as well.
    for (int i = 0; i < 5; ++i) s.Press("Right");
    s.Type("41.5\r");
    s.Press("Right");
    s.Press("Right");
    s.Type("26\r");
    ASSERT_TRUE(s.WaitForText("   2589.00", 1));   // 1250 + 41.5 x 26 + 10 x 26
    s.Press("F9");
    ASSERT_TRUE(s.WaitForModem(Dialled("*22#") + HangUpLine));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    EXPECT_EQ(s.ModemBytes(), ModemStart + call + Dialled("*2*315*X57-680*88#") + Dialled("*22#") + HangUpLine +
                                  HangUpLine + ModemStart + HangUpLine);
    FundAccount& growth = AccountAt(Lists.Accounts, 2);
    growth.Shares = R(41.5);
    growth.Price = R(26);
    growth.Value = growth.Shares * growth.Price;
    FundAccount& ira = AccountAt(Lists.Accounts, 3);
    ira.Price = R(26);
    ira.Value = ira.Shares * ira.Price;
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), std::string(TableBytes(Lists.Accounts)));
    EXPECT_EQ(s.Folder().Read("STOCKS.STK"), files[2].Bytes) << "the stock file is not touched";
}

TEST(ListScreensE2e, StockCallLogsInQuotesAStockAndAnOptionAndShowsTheOptionCodes) {
    std::vector<E2eFile> files = PreparedFiles();
    const std::string call = Dialled(Text(Settings.PhoneNumber));
    E2eSession s({.Files = files});
    ASSERT_TRUE(ReachMainMenu(s));

    ASSERT_TRUE(EnterStockScreen(s));
    ASSERT_TRUE(s.WaitForModem(ModemStart));
    EXPECT_EQ(s.RowCp437(1).substr(45, 6), "STOCKS");
    EXPECT_EQ(s.RowCp437(1).substr(61, 10), "  24050.00");
    EXPECT_EQ(s.RowCp437(5).substr(0, 16), " 2 Opt IBMEJ   I");

    s.Press("F2");   // no call yet: refused
    s.Press("F1");
    ASSERT_TRUE(s.WaitForModem(call));
    s.Press("F2");
    // Letters of the account number become their phone keys and the dash is dropped: JD-4410 gives
    // 5, 3, 4410.
    ASSERT_TRUE(s.WaitForModem(Dialled("*40*534410*2468#")));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled("432261#")));
    s.Press("Down");
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled("*41*4322613251#")));

    s.Press("F4");
    ASSERT_TRUE(s.WaitForText("OPTION EXPIRATION DATE CODES", 2));
    EXPECT_TRUE(s.ScreenHas("EXAMPLE: IBM May 150 Call = IBMEJ"));
    EXPECT_TRUE(s.CursorVisible());
    s.Press("PgDn");
    ASSERT_TRUE(s.WaitForText("STOCK SCREEN:", 1));
    // The marker was on item 2 before the codes were shown, so finding it on row 4 proves that it
    // was reset.
    EXPECT_EQ(s.Attribute(1, 4), 0 + 16 * 5) << "back on the first item of the page";
    EXPECT_FALSE(s.CursorVisible());

    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Bells(), 1) << "only F2 before the call was refused";
    EXPECT_EQ(s.ModemBytes(), ModemStart + call + Dialled("*40*534410*2468#") + Dialled("432261#") +
                                  Dialled("*41*4322613251#") + HangUpLine + ModemStart + HangUpLine);
    EXPECT_EQ(s.Folder().Read("STOCKS.STK"), files[2].Bytes);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), files[1].Bytes);
}

}   // namespace
