// SPDX-License-Identifier: MIT
#include "state/loaders.h"

#include <string>

#include "core/pstring.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "portfolio/fund_names.h"
#include "portfolio/list_kinds.h"
#include "portfolio/list_life.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

namespace {

// "Can't find <what><name><extension> - shall I create it ? (Y/N)", the name
// and question in the Normal scheme after the message's own.
bool AskToCreateListFile(std::string_view what, const ListDescription& list) {
    ShowMessage(what);
    WriteText(Text(Settings.*list.FileName));
    WriteText(list.Extension);
    WriteText(" - shall I create it ? (Y/N)");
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

bool AnswerIsNo(std::string_view line) { return !line.empty() && (line[0] == 'n' || line[0] == 'N'); }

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

namespace {

// What the start-up says of a missing list file, and what a no to creating it does.
struct ListLoader {
    const char* Missing;   // "Can't find Account File "
    void (*Declined)();
};

void EndOnDecline() { EndProgram(0); }

const ListLoader Loaders[] = {
    {"Can't find Account File ", EndOnDecline},
    {"Can't find Stock File ", AskForOtherStockFile},
};

void LoadList(ListTable& table, const ListLoader& loader) {
    while (!LoadListFile(table)) {
        if (!AskToCreateListFile(loader.Missing, *table.Description))
            loader.Declined();
        else if (!CreateListTable(table))
            EndForUnwritableFile();
    }
}

}   // namespace

void LoadAccounts(ListTable& accounts) { LoadList(accounts, Loaders[0]); }

void LoadStocks(ListTable& stocks) { LoadList(stocks, Loaders[1]); }
