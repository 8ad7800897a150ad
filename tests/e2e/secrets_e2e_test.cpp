// SPDX-License-Identifier: MIT
// Security codes over a whole session: one stored in the account file, one
// typed into a new account's Code column, the quote code typed at setup. The
// user calls, asks balances, logs in for quotes, prints reports to the printer
// and to a file, and saves. The codes reach the modem and their own files
// (owner-only), and nothing else: not one byte stream written to the terminal,
// no report, no other file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Codes that appear nowhere else in the session.
constexpr char StoredCode[] = "9731";
constexpr char TypedCode[] = "8642";
constexpr char QuoteCode[] = "5079";
const std::vector<std::string> Codes = {StoredCode, TypedCode, QuoteCode};

void WriteReturningUser(const TempFolder& folder) {
    PutOneAccountUser();
    Assign(AccountAt(Lists.Accounts, 1).AccountNumber, "X57-680");
    Assign(AccountAt(Lists.Accounts, 1).SecurityCode, StoredCode);
    Assign(StockAt(Lists.Stocks, 1).Symbol, "ABC");
    Assign(StockAt(Lists.Stocks, 1).Name, "Alpha Beta");
    folder.WriteAll(FilesOfTheTables());
}

void AddAccountWithTypedCode(E2eSession& s) {
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
    s.Press("Right");
    for (const char* text : {"012", "Income Fund", "7305516"}) {
        s.Type(text);
        s.Press("Right");
    }
    s.Type(TypedCode);
    s.Press("Enter");
    ASSERT_TRUE(s.WaitForText(" 2 012 Income Fund", 5));
}

std::string Dialled(const std::string& text) { return "ATDT" + text + ";\r"; }

TEST(SecretsE2e, SecurityCodesReachOnlyTheModemAndTheirOwnPrivateFiles) {
    TempFolder folder;
    WriteReturningUser(folder);
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(s));
    s.Press("F5");
    ASSERT_TRUE(AnswerSetupQuestions(s, {.Monitor = "m", .QuoteCode = QuoteCode}));
    s.Type("Y");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));

    ASSERT_TRUE(EnterAccountScreen(s));
    AddAccountWithTypedCode(s);
    s.Press("F1");
    ASSERT_TRUE(s.WaitForModem(Dialled(Text(Settings.PhoneNumber))));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled(std::string("*2*012*7305516*") + TypedCode + "#")));
    s.Press("Up");
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled(std::string("*2*315*X57-680*") + StoredCode + "#")));
    ASSERT_TRUE(
        s.WaitForText("ATDT*2*315*X57-680*"
                      "****"
                      "#;",
                      2))
        << "the request's echo masks the code";
    s.Press("F9");
    ASSERT_TRUE(PrintReportToPrinter(s));
    ASSERT_TRUE(PrintReportToFile(s, "codes"));
    ASSERT_TRUE(BackToMainMenu(s));

    ASSERT_TRUE(EnterStockScreen(s));
    s.Press("F1");
    s.Press("F2");
    ASSERT_TRUE(s.WaitForModem(std::string("*") + QuoteCode + "#;\r"));
    s.Press("F9");
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    ASSERT_EQ(s.WaitForExit(), 0);

    std::string printed = folder.Read("codes.prn");
    std::string printer = s.PrinterBytes();
    ASSERT_FALSE(printed.empty()) << "the report to a file was written";
    ASSERT_FALSE(printer.empty()) << "the report to the printer was written";
    for (const std::string& code : Codes) {
        EXPECT_EQ(s.Output().find(code), std::string::npos) << code << " was written to the terminal";
        EXPECT_NE(s.ModemBytes().find(code), std::string::npos) << code << " never reached the modem";
        EXPECT_EQ(printed.find(code), std::string::npos) << code << " is in the report file";
        EXPECT_EQ(printer.find(code), std::string::npos) << code << " went to the printer";
    }
    for (const std::string& name : folder.Names()) {
        std::string bytes = folder.Read(name);
        if (name == "MAIN.ACT") {
            EXPECT_NE(bytes.find(StoredCode), std::string::npos);
            EXPECT_NE(bytes.find(TypedCode), std::string::npos);
            EXPECT_EQ(folder.Mode(name), 0600);
        } else if (name == "kv53.cnf") {
            EXPECT_NE(bytes.find(QuoteCode), std::string::npos);
            EXPECT_EQ(folder.Mode(name), 0600);
        } else {
            for (const std::string& code : Codes)
                EXPECT_EQ(bytes.find(code), std::string::npos) << code << " in " << name;
        }
    }
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"MAIN.ACT", "MAIN.ACT.history", "STOCKS.STK", "STOCKS.STK.history", "codes.prn",
                                        "kv53.cnf", "kv53.nms"}));
    EXPECT_EQ(folder.Mode("MAIN.ACT.history"), 0600);
}

}   // namespace
