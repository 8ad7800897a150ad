// SPDX-License-Identifier: MIT
#include "support/e2e_scripts.h"

#include <iterator>

bool AnswerFirstStartQuestions(E2eSession& s, const std::vector<std::string>& answers) {
    static const char* const questions[] = {SettingsFileQuestion, AccountFileQuestion, StockFileQuestion};
    for (size_t i = 0; i < std::size(questions); ++i) {
        if (!s.WaitForText(questions[i], 24)) return false;
        s.Type(i < answers.size() ? answers[i] : "Y");
        s.Press("Enter");
    }
    return true;
}

bool WaitForTitle(E2eSession& s) { return s.WaitForText("K A L V A N O", 4) && s.WaitForText("Strike any key", 25); }

bool WaitForMainMenu(E2eSession& s) {
    return s.WaitForText("MAIN  MENU", 6) && s.WaitForText("Enter your selection", 24);
}

bool ReachMainMenu(E2eSession& s) {
    if (!WaitForTitle(s)) return false;
    s.Type(" ");
    return WaitForMainMenu(s);
}

bool BackToMainMenu(E2eSession& s) {
    s.Press("F10");
    return WaitForMainMenu(s);
}

bool EnterAccountScreen(E2eSession& s) {
    s.Press("F1");
    return s.WaitForText("ACCOUNT SCREEN:", 1);
}

bool EnterStockScreen(E2eSession& s) {
    s.Press("F3");
    return s.WaitForText("STOCK SCREEN:", 1);
}

bool PrintReportToPrinter(E2eSession& s) {
    s.Press("Alt-P");
    if (!s.WaitForText("Send data to Printer or File (P/F)? ", 11)) return false;
    s.Type("p");
    if (!s.WaitForText("Press any key to proceed...", 13)) return false;
    s.Type(" ");
    return s.WaitForTextGone("Press any key to proceed...");
}

bool PrintReportToFile(E2eSession& s, std::string_view name) {
    s.Press("Alt-P");
    if (!s.WaitForText("Send data to Printer or File (P/F)? ", 11)) return false;
    s.Type("F");
    if (!s.WaitForText("Name of output file (8 letters max): ", 12)) return false;
    s.Type(std::string(name) + "\r");
    return s.WaitForTextGone("Name of output file");
}

bool AnswerSetupQuestions(E2eSession& s, const SetupAnswers& answers) {
    if (!s.WaitForText("Do you want to change them? (Y/N): ", 18)) return false;
    s.Type("y");
    if (!s.WaitForText("Monochrome or Color Monitor (M/C): ")) return false;
    s.Type(answers.Monitor);
    s.Press("Enter");       // snow
    s.Type("\r\r\r\r\r");   // baud, tone, init, dial speed, phone number
    s.Press("Enter");       // port
    if (!s.WaitForText("Name of Fund Account File (8 letter max): ")) return false;
    s.Type(answers.AccountFile + "\r");
    s.Type("\r\r");   // stock file, quote account
    if (!s.WaitForText("Security Code for Stock Quotes: ")) return false;
    s.Type(answers.QuoteCode + "\r");
    return s.WaitForText("Are these OK? (Y/N): ", 18);
}

bool EnterTransferScreen(E2eSession& s) {
    s.Press("F2");
    return s.WaitForText("TRANSFER SCREEN:", 1) && s.WaitForText("Point to fund to transfer FROM", 24);
}

bool WalkThroughTransfer(E2eSession& s, const TransferWalk& walk) {
    s.Press(walk.FromBank ? "F5" : "F2");
    if (!s.WaitForText("Point to fund to transfer TO", 24)) return false;
    for (int i = 0; i < walk.DownToTarget; ++i) s.Press("Down");
    s.Press("F2");
    if (!s.WaitForText(walk.FromBank ? "Enter amount of purchase:" : "Enter the number of shares", 24)) return false;
    s.Type(walk.Amount + "\r");
    if (!s.WaitForText(walk.Question, 24)) return false;
    s.Press("F3");
    if (!s.WaitForText("Call VOXA by pressing F1", 24)) return false;
    s.Press("F1");
    if (!s.WaitForText("When VOXA asks you to begin", 24)) return false;
    s.Press("F3");
    if (!walk.FromBank) {
        if (!s.WaitForText("When VOXA asks for other fund", 24)) return false;
        s.Press("F3");
    }
    if (!s.WaitForText("confirm the transaction", 24)) return false;
    s.Press("F3");
    return s.WaitForText("Transaction is complete.", 24);
}
