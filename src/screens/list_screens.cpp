// SPDX-License-Identifier: MIT
// The account screen and the stock screen: their key loop, from opening to the
// save on F10.
#include "screens/list_screens.h"

#include "phone/modem.h"
#include "phone/requests.h"
#include "platform/console.h"
#include "portfolio/list_life.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

namespace {

bool QuitKey(const ListScreenState& state) { return ExtendedKey && state.LastKey == KeyF10; }

// A port that could not be opened is said on the message line (row 24, the
// legend's first row) until the next key brings the legend back.
void RunListLoop(ListScreenState& state) {
    state.LastKey = 0;
    ExtendedKey = false;
    bool portMessage = TakePortFailure();
    if (portMessage) ShowMessage(PortFailedMessage);
    while (!QuitKey(state)) {
        if (state.FieldCursor != 0) {
            FieldEntry(state);
            continue;
        }
        state.LastKey = ReadKeyCode();
        if (portMessage) {
            PaintLegendOfScreen(state);
            portMessage = false;
        }
        if (ExtendedKey && IsListKey(state.LastKey)) ListCommand(state, state.LastKey);
    }
}

// F10 saves the list. Where its file changed on disk meanwhile, the edits went
// to the list's .save instead: the message line says so until a key.
void SaveListOnLeaving(ListTable& list) {
    std::string message = SaveOutcomeMessage(list, SaveList(list));
    if (message.empty()) return;
    ShowMessage(message);
    WaitAnyKey();
}

}   // namespace

void RunAccountScreen(ListScreenState& state) {
    UseScheme(Normal);
    ClearScreen();
    state.FieldCursor = 0;
    state.CallState = Idle;
    PaintAccountLegend();
    state.Mode = AccountMode;
    PaintHeader(state);
    PaintPage(state);
    RunListLoop(state);
    HangUp();
    SaveListOnLeaving(ShownList(state));
}

void RunStockScreen(ListScreenState& state) {
    state.FieldCursor = 0;
    state.CurrentItem = 1;
    state.CurrentPage = 1;
    state.CallState = Idle;
    UseScheme(Normal);
    ClearScreen();
    state.Mode = StockMode;
    PaintHeader(state);
    PaintStockLegend();
    PaintPage(state);
    RunListLoop(state);
    HangUp();
    SaveListOnLeaving(ShownList(state));
}
