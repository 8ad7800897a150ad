// SPDX-License-Identifier: MIT
// Security codes over a whole session: one stored in the account file, one
// typed into a new account's Code column, the quote code typed at setup. The
// user calls, asks balances, logs in for quotes, prints reports to the printer
// and to a file, and saves. The codes reach the modem and their own files
// (owner-only), and nothing else: not one byte stream written to the terminal,
// no report, no other file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Codes that appear nowhere else in the session.
constexpr char StoredCode[] = "9731";
constexpr char TypedCode[] = "8642";
constexpr char QuoteCode[] = "5079";
// The closing checks run over this list, and one of them wants each code at the modem. A code
// added here must therefore also be used somewhere in the session.
const std::vector<std::string> Codes = {StoredCode, TypedCode, QuoteCode};

// Fills the tables in the test's own memory and writes their bytes out as the program's files.
// Settings stays filled afterwards, and the test reads the phone number from it to know what the
// first call must dial.
void WriteReturningUser(const TempFolder& folder) {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearListTable(ListKind::Accounts);
    ClearListTable(ListKind::Stocks);
    Assign(Accounts[1].FundNumber, "315");
    Assign(Accounts[1].Description, "Growth Fund");
    Assign(Accounts[1].AccountNumber, "X57-680");
    Assign(Accounts[1].SecurityCode, StoredCode);
    Assign(Stocks[1].Symbol, "ABC");
    Assign(Stocks[1].Name, "Alpha Beta");
    folder.Write({"kv53.cnf", BytesOf(Settings)});
    folder.Write({"MAIN.ACT", TableBytes(Accounts)});
    folder.Write({"STOCKS.STK", TableBytes(Stocks)});
    folder.Write(NamesFile());
}

// Accepts the prompts with bare returns and types only the monitor letter and the quote code. The
// returns are counted, five before the port and three before the code, so a prompt added to the
// setup shifts the answers after it; the waits in between show where that happened.
void SetQuoteCodeAtSetup(E2eSession& s) {
    s.Press("F5");
    ASSERT_TRUE(s.WaitForText("Do you want to change them? (Y/N): ", 18));
    s.Type("y");
    ASSERT_TRUE(s.WaitForText("Monochrome or Color Monitor (M/C): "));
    s.Type("m");
    s.Press("Enter");       // snow
    s.Type("\r\r\r\r\r");   // baud, tone, init, dial speed, phone number
    s.Press("Enter");       // port
    ASSERT_TRUE(s.WaitForText("Name of Fund Account File (8 letter max): "));
    s.Type("\r\r\r");   // account file, stock file, quote account
    ASSERT_TRUE(s.WaitForText("Security Code for Stock Quotes: "));
    s.Type(std::string(QuoteCode) + "\r");
    ASSERT_TRUE(s.WaitForText("Are these OK? (Y/N): ", 18));
    s.Type("Y");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
}

// Right ends each entry and moves to the next column, so the texts must stand in column order:
// fund number, description, account number, then the code, which Enter closes. The last wait sees
// the fund number and the description in row 2.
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

void PrintReports(E2eSession& s) {
    s.Press("Alt-P");
    ASSERT_TRUE(s.WaitForText("Send data to Printer or File (P/F)? ", 11));
    s.Type("p");
    ASSERT_TRUE(s.WaitForText("Press any key to proceed...", 13));
    s.Type(" ");
    // Waiting until the prompt has gone makes sure the first report's dialogue is over before
    // Alt-P opens the second.
    ASSERT_TRUE(s.WaitForTextGone("Press any key to proceed..."));
    s.Press("Alt-P");
    ASSERT_TRUE(s.WaitForText("Send data to Printer or File (P/F)? ", 11));
    s.Type("F");
    ASSERT_TRUE(s.WaitForText("Name of output file (8 letters max): ", 12));
    s.Type("codes\r");
    ASSERT_TRUE(s.WaitForTextGone("Name of output file"));
}

// A path that cannot be opened gives an empty string, which the test catches by requiring printer
// output.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Dialled(const std::string& text) { return "ATDT" + text + ";\r"; }

TEST(SecretsE2e, SecurityCodesReachOnlyTheModemAndTheirOwnPrivateFiles) {
    TempFolder folder;
    WriteReturningUser(folder);
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    SetQuoteCodeAtSetup(s);

    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    AddAccountWithTypedCode(s);
    s.Press("F1");
    ASSERT_TRUE(s.WaitForModem(Dialled(Text(Settings.PhoneNumber))));
    s.Press("F3");
    // The account just added is still the selected one, so this request carries the typed code; Up
    // then selects the first account and its stored code.
    ASSERT_TRUE(s.WaitForModem(Dialled(std::string("*2*012*7305516*") + TypedCode + "#")));
    s.Press("Up");
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem(Dialled(std::string("*2*315*X57-680*") + StoredCode + "#")));
    // The modem has just been sent 9731, while the screen shows four asterisks in its place.
    ASSERT_TRUE(
        s.WaitForText("ATDT*2*315*X57-680*"
                      "****"
                      "#;",
                      2))
        << "the request's echo masks the code";
    s.Press("F9");
    PrintReports(s);
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));

    s.Press("F3");
    ASSERT_TRUE(s.WaitForText("STOCK SCREEN:", 1));
    s.Press("F1");
    s.Press("F2");
    // Only the tail of the login is given here, the quote code and what ends the command.
    ASSERT_TRUE(s.WaitForModem(std::string("*") + QuoteCode + "#;\r"));
    s.Press("F9");
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F10");
    // The checks below search whole streams and files, so the program must have ended and written
    // its last byte.
    ASSERT_EQ(s.WaitForExit(), 0);

    std::string printed = folder.Read("codes.prn");
    std::string printer = ReadWhole(s.PrinterPath());
    // An empty report would pass the searches for codes below, so both reports must hold something
    // first.
    ASSERT_FALSE(printed.empty()) << "the report to a file was written";
    ASSERT_FALSE(printer.empty()) << "the report to the printer was written";
    for (const std::string& code : Codes) {
        EXPECT_EQ(s.Output().find(code), std::string::npos) << code << " was written to the terminal";
        // Finding the code at the modem proves that the session really used it; without that, its
        // absence elsewhere would mean little.
        EXPECT_NE(s.ModemBytes().find(code), std::string::npos) << code << " never reached the modem";
        EXPECT_EQ(printed.find(code), std::string::npos) << code << " is in the report file";
        EXPECT_EQ(printer.find(code), std::string::npos) << code << " went to the printer";
    }
    // The two files that must keep codes are checked for them and for mode 0600. Any other name
    // falls into the last branch, so a new file is searched for all three codes without a change
    // here.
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
              (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "codes.prn", "kv53.cnf", "kv53.nms"}));
}

}   // namespace
