// SPDX-License-Identifier: MIT
#include "program/main_menu.h"

#include "phone/modem.h"
#include "platform/console.h"
#include "screens/document.h"
#include "screens/viewer.h"
#include "screens/list_screens.h"
#include "screens/setup_screen.h"
#include "ui/screen_kit.h"
#include "screens/transfer_screen.h"

namespace {

struct MenuEntry {
    const char* Label;
    const char* Text;
};

// Rows 8 to 14, in this order.
constexpr MenuEntry MenuTable[] = {
    {"F1:  ", "Get Fund Information"},
    {"F2:  ", "Fund Transfers"},
    {"F3:  ", "Get Stock and Option Prices"},
    {"F4:  ", "Full List of Marendo Funds"},
    {"F5:  ", "Change Setup"},
    {"F6:  ", "Print Documentation File"},
    {"F10: ", "Quit to DOS"},
};
// Entry i stands on this row plus i, so the seventh, F10, lands on row 14, just above the box's
// bottom edge at 15.
constexpr int FirstMenuRow = 8;

}   // namespace

void PaintMainMenu() {
    ClearScreen();
    CursorOn();
    DrawBox(DoubleBox, 23, 5, 58, 15);
    MoveCursor(23, 7);
    WriteChar(static_cast<char>(0xCC));
    // The box spans columns 23 to 58, 36 in all; the two junctions leave 34 for the bar.
    for (int i = 0; i < 34; ++i) WriteChar(static_cast<char>(0xCD));
    WriteChar(static_cast<char>(0xB9));
    UseScheme(Title);
    MoveCursor(35, 6);
    WriteText("MAIN  MENU");
    UseScheme(Heading);
    for (int i = 0; i < 7; ++i) {
        MoveCursor(25, FirstMenuRow + i);
        WriteText(MenuTable[i].Label);
    }
    UseScheme(Normal);
    for (int i = 0; i < 7; ++i) {
        MoveCursor(30, FirstMenuRow + i);
        WriteText(MenuTable[i].Text);
    }
    ShowMessage("             Enter your selection...");
}

namespace {

void QuitProgram() {
    StartModem();
    HangUp();
    UseScheme(Normal);
    ClearScreen();
    CursorOff();
}

// Runs the screen of one menu key; false for a key the menu does not use.
bool RunMenuChoice(PortfolioLists& lists, int code, ListScreenState& listScreen) {
    switch (code) {
        case KeyF1:
            StartModem();
            listScreen.CurrentPage = 1;
            RunAccountScreen(listScreen);
            return true;
        case KeyF2:
            StartModem();
            listScreen.CurrentPage = 1;
            RunTransferScreen(listScreen);
            return true;
        case KeyF3:
            StartModem();
            RunStockScreen(listScreen);
            return true;
        case KeyF4: ViewFundList(); return true;
        case KeyF5: RunSetupScreen(lists); return true;
        case KeyF6: PrintDocument(DocumentFileName); return true;
        default: return false;
    }
}

}   // namespace

void MainMenu(PortfolioLists& lists) {
    ListScreenState listScreen;
    RunMainMenu(lists, listScreen);
}

void RunMainMenu(PortfolioLists& lists, ListScreenState& listScreen) {
    listScreen.Lists = &lists;
    PaintMainMenu();
    for (;;) {
        KeyPress key = ReadKeyCode();
        int code = key.Code;
        if (!key.Extended) {
            Beep();
            continue;
        }
        if (code == KeyF10) {
            QuitProgram();
            return;
        }
        if (!RunMenuChoice(lists, code, listScreen)) Beep();
        // F1 to F10 repaint the menu, also F7 to F9, which only beep.
        if (code >= KeyF1 && code <= KeyF10) PaintMainMenu();
    }
}
