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

bool RunListStep(ListScreenState& state) {
    if (state.FieldCursor == 0) return ListCommand(state, ReadKeyCode());
    EntryEnd end = FieldEntry(state);
    if (end.Typed) {
        // The whole row, not the box alone: the box goes, the values that
        // depend on the entry follow it, and a number that was wider than its
        // column before leaves nothing behind.
        PaintAfterCommand(state, state, AfterCommand::PaintRows);
        UseScheme(Normal);
        PaintTotal(state);
    }
    return !end.Command || ListCommand(state, *end.Command);
}

namespace {

// F10 saves the list. Where its file changed on disk meanwhile, the edits went
// to the list's .save instead: the message line says so until a key.
void SaveListOnLeaving(ListTable& list) {
    std::string message = SaveOutcomeMessage(list, SaveList(list));
    if (message.empty()) return;
    ShowMessage(message);
    WaitAnyKey();
}

// A port that could not be opened is said on the message line (row 24, the
// legend's first row) until the next key brings the legend back.
void RunListLoop(ListScreenState& state) {
    UseScheme(Normal);
    PaintAfterCommand(state, state, AfterCommand::PaintScreen);
    state.LegendCovered = TakePortFailure();
    if (state.LegendCovered) ShowMessage(PortFailedMessage);
    while (RunListStep(state)) {
    }
}

}   // namespace

void RunAccountScreen(ListScreenState& state) {
    state.FieldCursor = 0;
    state.CallState = Idle;
    state.Mode = AccountMode;
    RunListLoop(state);
    HangUp();
    SaveListOnLeaving(ShownList(state));
}

void RunStockScreen(ListScreenState& state) {
    state.FieldCursor = 0;
    state.CurrentItem = 1;
    state.CurrentPage = 1;
    state.CallState = Idle;
    state.Mode = StockMode;
    RunListLoop(state);
    HangUp();
    SaveListOnLeaving(ShownList(state));
}
