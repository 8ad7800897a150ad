// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"
#include "support/record_files.h"

namespace {

// Drives two transfers through one session, an exchange between funds and a purchase paid from the
// bank, then compares the complete byte stream at the modem with the calls expected. Line wraps a
// command as it stands in that stream, so Line("H0") is "ATH0;\r". The account file is kept as a
// string and compared again after the exit, when no later save can change it.
std::string Line(const std::string& text) { return "AT" + text + ";\r"; }

TEST(TransferEndToEnd, AnExchangeAndABankPurchaseSendTheirCallsAndChangeNoAccount) {
    const std::string accounts = AccountFileBytes({{"012", "Growth Fund", "7305516", "1234", 100, 12.5},
                                                   {"315", "Income Fund", "X57-680", "9876", 100, 12.5},
                                                   {"042", "Money Market", "1112223", "5555", 100, 12.5}});
    E2eSession s({.Files = {NamesFile(),
                            {"kv53.cnf", DefaultSettingsBytes()},
                            {"MAIN.ACT", accounts},
                            {"STOCKS.STK", BlankStockFileBytes()}}});
    ASSERT_TRUE(ReachMainMenu(s));

    ASSERT_TRUE(EnterTransferScreen(s));
    EXPECT_EQ(s.Foreground(27, 24), 15);   // FROM in the Prompt scheme (monochrome)
    ASSERT_TRUE(WalkThroughTransfer(
        s, {.DownToTarget = 1, .Amount = "25", .Question = "Transfer 25 Growth Fund to Income Fund (F3/F9/F10)?"}));
    ASSERT_TRUE(BackToMainMenu(s));

    ASSERT_TRUE(EnterTransferScreen(s));
    ASSERT_TRUE(WalkThroughTransfer(s, {.FromBank = true,
                                        .DownToTarget = 2,
                                        .Amount = "500",
                                        .Question = "Transfer $500 from BANK to Money Market (F3/F9/F10)?"}));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    const std::string init = Line("M1 S11=70");
    const std::string dial = Line("DT1-800-555-0142");
    const std::string hang = Line("H0");
    // The whole stream is compared, so an extra, missing or misplaced command fails. The exchange
    // sends the source with amount 25 and code 1234, then the target without a code; the purchase
    // sends one string with the target's own code 5555. The last init and hang frame no call.
    EXPECT_EQ(s.ModemBytes(), init + dial + Line("DT*4*012*7305516*25*1234#") + Line("DT*315*X57-680#") + Line("DT1#") +
                                  hang +                                                                     //
                                  init + dial + Line("DT*5*042*1112223*500*5555#") + Line("DT1#") + hang +   //
                                  init + hang);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), accounts);
}

}   // namespace
