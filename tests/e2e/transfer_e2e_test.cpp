// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"
#include "support/record_files.h"

namespace {

std::string Line(const std::string& text) { return "AT" + text + ";\r"; }

TEST(TransferEndToEnd, AnExchangeAndABankPurchaseSendTheirCallsAndChangeNoAccount) {
    const std::string accounts = AccountFileBytes({{"012", "Growth Fund", "7305516", "1234", 100, 12.5},
                                                   {"315", "Income Fund", "X57-680", "9876", 100, 12.5},
                                                   {"042", "Money Market", "1112223", "5555", 100, 12.5}});
    E2eSession s({.Files = {NamesFile(),
                            {"kv53.cnf", DefaultSettingsBytes()},
                            {"MAIN.ACT", accounts},
                            {"STOCKS.STK", BlankStockFileBytes()}}});
    ASSERT_TRUE(s.WaitForText("Strike any key", 25));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU"));

    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("TRANSFER SCREEN:", 1));
    ASSERT_TRUE(s.WaitForText("Point to fund to transfer FROM", 24));
    EXPECT_EQ(s.Foreground(27, 24), 15);   // FROM in the Prompt scheme (monochrome)
    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("Point to fund to transfer TO", 24));
    s.Press("Down");
    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("Enter the number of shares", 24));
    s.Type("25\r");
    ASSERT_TRUE(s.WaitForText("Transfer 25 Growth Fund to Income Fund (F3/F9/F10)?", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("Call VOXA by pressing F1", 24));
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("When VOXA asks you to begin", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("When VOXA asks for other fund", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("confirm the transaction", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("Transaction is complete.", 24));
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU"));

    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("Point to fund to transfer FROM", 24));
    s.Press("F5");
    ASSERT_TRUE(s.WaitForText("Point to fund to transfer TO", 24));
    s.Press("Down");
    s.Press("Down");
    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("Enter amount of purchase:", 24));
    s.Type("500\r");
    ASSERT_TRUE(s.WaitForText("Transfer $500 from BANK to Money Market (F3/F9/F10)?", 24));
    s.Press("F3");
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("When VOXA asks you to begin", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("confirm the transaction", 24));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("Transaction is complete.", 24));
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU"));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    const std::string init = Line("M1 S11=70");
    const std::string dial = Line("DT1-800-555-0142");
    const std::string hang = Line("H0");
    EXPECT_EQ(s.ModemBytes(), init + dial + Line("DT*4*012*7305516*25*1234#") + Line("DT*315*X57-680#") + Line("DT1#") +
                                  hang +                                                                     //
                                  init + dial + Line("DT*5*042*1112223*500*5555#") + Line("DT1#") + hang +   //
                                  init + hang);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), accounts);
}

}   // namespace
