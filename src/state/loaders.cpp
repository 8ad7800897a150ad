// SPDX-License-Identifier: MIT
#include "state/loaders.h"

#include <string>

#include "core/pstring.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/fund_names.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

namespace {

// "Can't find <what><name><extension> - shall I create it ? (Y/N)", the name
// and question in the Normal scheme after the message's own.
bool AskToCreateListFile(std::string_view what, const std::string& name, std::string_view question) {
    ShowMessage(what);
    WriteText(name);
    WriteText(question);
    return AnswerIsYes(ReadLine());
}

// Declining to create the stock file: the user names another one, or takes the default.
void AskForOtherStockFile() {
    WriteLineBreak();
    WriteText("Enter name of file to find or just <Enter> for default ");
    std::string name = ReadLine();
    Assign(Settings.StockFileName, name.empty() ? "STOCKS" : name);
}

}   // namespace

bool AnswerIsYes(std::string_view line) { return !line.empty() && (line[0] == 'y' || line[0] == 'Y'); }

void AskToCreateSettingsFile() {
    ShowMessage("Can't find configuration file - shall I create it ? (Y/N) ");
    if (!AnswerIsYes(ReadLine())) EndProgram(0);
    CreateSettingsFile();
}

void LoadSettings() {
    if (!ReadSettingsRecord()) AskToCreateSettingsFile();
    ConfirmSettingsFile();
}

void LoadFundNames() {
    switch (ReadFundNamesFile()) {
        case FundNamesLoaded: return;
        case FundNamesMissing: ShowMessage("Can't find KVXX.NMS... See documentation to create it."); break;
        case FundNamesTooLarge: ShowMessage("KVXX.NMS is larger than 64 MB... See documentation."); break;
    }
    EndProgram(0);
}

void EndForUnwritableFile() {
    WriteText("Can't write that file... ");
    WriteLineBreak();
    WriteText("Erase KVXX.CNF and run Setup from main menu.");
    WriteLineBreak();
    WaitAnyKey();
    EndProgram(0);
}

void LoadAccounts() {
    while (!ReadAccountFile()) {
        if (!AskToCreateListFile("Can't find Account File ", Text(Settings.AccountFileName),
                                 ".ACT - shall I create it ? (Y/N)")) {
            EndProgram(0);
        }
        if (!CreateAccountFile()) EndForUnwritableFile();
    }
}

void LoadStocks() {
    while (!ReadStockFile()) {
        if (!AskToCreateListFile("Can't find Stock File ", Text(Settings.StockFileName),
                                 ".STK - shall I create it ? (Y/N)")) {
            AskForOtherStockFile();
        } else if (!CreateStockFile()) {
            EndForUnwritableFile();
        }
    }
}
