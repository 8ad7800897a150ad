// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e_session.h"

// The steps several stories take on their way. Each waits at every step for
// what the screen shows there and returns false as soon as a wait runs out
// (the wait has failed the test already), so a test writes
// ASSERT_TRUE(ReachMainMenu(s)).

// The three questions of a first start in an empty folder, as row 24 shows
// them, and the script that answers each with its line and Enter.
inline constexpr char SettingsFileQuestion[] = "Can't find configuration file - shall I create it ? (Y/N) ";
inline constexpr char AccountFileQuestion[] = "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)";
inline constexpr char StockFileQuestion[] = "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)";
bool AnswerFirstStartQuestions(E2eSession& s, const std::vector<std::string>& answers = {"Y", "Y", "Y"});
// The title screen, waiting for a key.
bool WaitForTitle(E2eSession& s);
// The main menu, waiting for a selection.
bool WaitForMainMenu(E2eSession& s);
// From the title screen (a key ends it) to the main menu.
bool ReachMainMenu(E2eSession& s);
// From a screen the main menu called back to the menu (F10).
bool BackToMainMenu(E2eSession& s);
// From the main menu to the account screen (F1) or the stock screen (F3).
bool EnterAccountScreen(E2eSession& s);
bool EnterStockScreen(E2eSession& s);
// From a list screen: Alt-P, the report to the printer, the key that ends it.
bool PrintReportToPrinter(E2eSession& s);
// From a list screen: Alt-P, the report to a file of the given name.
bool PrintReportToFile(E2eSession& s, std::string_view name);

// The setup screen's questions, from "Do you want to change them?" (answered
// yes) to "Are these OK?" (left for the test): the monitor letter, then Enter
// for every question but the account file name and the quote security code,
// which take the given texts (empty keeps what is there).
struct SetupAnswers {
    std::string Monitor = "m";
    std::string AccountFile = "";
    std::string QuoteCode = "";
};
bool AnswerSetupQuestions(E2eSession& s, const SetupAnswers& answers);

// From the main menu to the transfer screen's first prompt (F2).
bool EnterTransferScreen(E2eSession& s);
// One transfer from the FROM prompt to "Transaction is complete.": the FROM
// fund is the first one (F2) or the bank (F5), Down moves to the TO fund, the
// amount is typed, the question confirmed with F3, the call made with F1 and
// each step of it confirmed with F3.
struct TransferWalk {
    bool FromBank = false;
    int DownToTarget = 1;
    std::string Amount;
    std::string Question;   // the confirmation asked on row 24
};
bool WalkThroughTransfer(E2eSession& s, const TransferWalk& walk);
