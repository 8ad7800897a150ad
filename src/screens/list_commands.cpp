// SPDX-License-Identifier: MIT
// The command keys of the account and stock screens: a table a screen mode,
// the call state the keys of the call move, and what the screen paints after
// a command.
#include <algorithm>
#include <string>

#include "phone/modem.h"
#include "phone/requests.h"
#include "platform/console.h"
#include "portfolio/list_records.h"
#include "screens/command_table.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/list_moves.h"
#include "screens/maintenance.h"
#include "screens/option_codes.h"
#include "screens/report.h"
#include "ui/screen_kit.h"

namespace {

// --- the call ---

bool InCall(const ListScreenState& state) { return state.CallState == Called || state.CallState == InAccount; }

const FundAccount& CurrentAccount(const ListScreenState& state) {
    return AccountAt(ShownList(state), std::clamp(state.CurrentItem, 0, TableSlots));
}
const StockItem& CurrentStock(const ListScreenState& state) {
    return StockAt(ShownList(state), std::clamp(state.CurrentItem, 0, TableSlots));
}

void Call(ListScreenState& state) {
    // A call starts only from Idle, so pressing the key again beeps until HangUpCall has reset the
    // state.
    if (state.CallState != Idle) {
        Beep();
        return;
    }
    if (state.ShownCount != 0) DialService();
    state.CallState = Called;
}

// The key's request for the current account or item; one that its service
// has not beeps.
void AskOfList(ListKind list, int key, const RequestSubject& item) {
    if (SendKeyRequest(key, list, item) == KeyRequestResult::Refused) Beep();
}

void AskAccount(ListScreenState& state, int key) {
    AskOfList(ListKind::Accounts, key, AboutAccount(CurrentAccount(state)));
}

void AskStock(ListScreenState& state, int key) { AskOfList(ListKind::Stocks, key, AboutItem(CurrentStock(state))); }

void AskPrice(ListScreenState& state) {
    if (!InCall(state)) {
        Beep();
        return;
    }
    AskAccount(state, KeyF2);
}

void AskBalance(ListScreenState& state) {
    if (!InCall(state)) {
        Beep();
        return;
    }
    AskAccount(state, KeyF3);
    state.CallState = InAccount;
}

// Purchase, dividend and redemption information follow a balance.
void AskAfterBalance(ListScreenState& state, int key) {
    if (state.CallState == InAccount)
        AskAccount(state, key);
    else
        Beep();
}

void LoginToQuotes(ListScreenState& state) {
    if (state.CallState == Called)
        AskStock(state, KeyF2);
    else
        Beep();
}

void AskQuote(ListScreenState& state) {
    if (state.CallState == Called)
        AskStock(state, KeyF3);
    else
        Beep();
}

void HangUpCall(ListScreenState& state) {
    // There is no state check: hanging up works from any state and makes Call available again.
    HangUp();
    state.CallState = Idle;
}

// --- whole-screen commands: the loop paints the screen after them ---

bool OptionCodes(ListScreenState&) {
    ShowOptionCodes();
    return true;
}

bool Print(ListScreenState& state) {
    PrintReport(state);
    return true;
}

bool BeepOnly(ListScreenState&) { return Refused(); }

bool Leave(ListScreenState&) { return true; }

// A command of the call: it beeps where the call is in no state for it, and
// leaves the list as it was, so the loop has nothing to paint either way.
template <void (*Command)(ListScreenState&)>
bool OfTheCall(ListScreenState& state) {
    Command(state);
    return true;
}

template <int Key>
bool AfterBalance(ListScreenState& state) {
    AskAfterBalance(state, Key);
    return true;
}

using ListCommandRow = ScreenCommand<ListScreenState>;
using enum AfterCommand;
using enum LegendLine;

// The page keys' name starts with the left, up, down and right arrows.
constexpr char PointKeys[] =
    "\x1B\x18\x19\x1A"
    "PgUp,PgDn:";

// In the order of the legend; the point keys share one entry.
constexpr ListCommandRow AccountCommands[] = {
    {KeyF1, "F1:", "Call ", Top, OfTheCall<Call>, PaintNothing},
    {KeyF2, "F2:", "Price ", Top, OfTheCall<AskPrice>, PaintNothing},
    {KeyF3, "F3:", "Bal ", Top, OfTheCall<AskBalance>, PaintNothing},
    {KeyF4, "F4:", "Purch ", Top, AfterBalance<KeyF4>, PaintNothing},
    {KeyF5, "F5:", "Div ", Top, AfterBalance<KeyF5>, PaintNothing},
    {KeyF6, "F6:", "Redem ", Top, AfterBalance<KeyF6>, PaintNothing},
    {KeyLeft, PointKeys, "Point ", Top, FieldCursorLeft, MoveMarker},
    {KeyUp, nullptr, nullptr, Top, MoveUp, MoveMarker},
    {KeyDown, nullptr, nullptr, Top, MoveDown, MoveMarker},
    {KeyRight, nullptr, nullptr, Top, FieldCursorRight, MoveMarker},
    {KeyPgUp, nullptr, nullptr, Top, PageUp, MoveMarker},
    {KeyPgDn, nullptr, nullptr, Top, PageDown, MoveMarker},
    {KeyAltP, "Alt-P:", "Print", Top, Print, PaintScreen},
    {KeyIns, "Ins:", "Add New Acct  ", Bottom, AddItem, PaintRows},
    {KeyDel, "Del:", "Del Acct  ", Bottom, DeleteItem, PaintList},
    {KeyF7, "F7:", "Sort Up  ", Bottom, MoveItemUp, PaintRows},
    {KeyF8, "F8:", "Sort Down  ", Bottom, MoveItemDown, PaintRows},
    {KeyF9, "F9:", "Hangup  ", Bottom, OfTheCall<HangUpCall>, PaintNothing},
    {KeyF10, "F10:", "Quit", Bottom, Leave, LeaveScreen},
};

constexpr ListCommandRow StockCommands[] = {
    {KeyF1, "F1:", "Call  ", Top, OfTheCall<Call>, PaintNothing},
    {KeyF2, "F2:", "Login  ", Top, OfTheCall<LoginToQuotes>, PaintNothing},
    {KeyF3, "F3:", "Request  ", Top, OfTheCall<AskQuote>, PaintNothing},
    {KeyF4, "F4:", "Option Codes  ", Top, OptionCodes, PaintScreen},
    {KeyLeft, PointKeys, "Point  ", Top, FieldCursorLeft, MoveMarker},
    {KeyUp, nullptr, nullptr, Top, MoveUp, MoveMarker},
    {KeyDown, nullptr, nullptr, Top, MoveDown, MoveMarker},
    {KeyRight, nullptr, nullptr, Top, FieldCursorRight, MoveMarker},
    {KeyPgUp, nullptr, nullptr, Top, PageUp, MoveMarker},
    {KeyPgDn, nullptr, nullptr, Top, PageDown, MoveMarker},
    {KeyAltP, "Alt-P:", "Print", Top, Print, PaintScreen},
    {KeyIns, "Ins:", "Add New Item  ", Bottom, AddItem, PaintRows},
    {KeyDel, "Del:", "Del Item  ", Bottom, DeleteItem, PaintList},
    {KeyF7, "F7:", "Sort Up  ", Bottom, MoveItemUp, PaintRows},
    {KeyF8, "F8:", "Sort Down  ", Bottom, MoveItemDown, PaintRows},
    {KeyF9, "F9:", "Hangup  ", Bottom, OfTheCall<HangUpCall>, PaintNothing},
    {KeyF10, "F10:", "Quit", Bottom, Leave, LeaveScreen},
    // The keys of the account screen's purchase and dividend requests only beep here.
    {KeyF5, nullptr, nullptr, None, BeepOnly, PaintNothing},
    {KeyF6, nullptr, nullptr, None, BeepOnly, PaintNothing},
};

// The transfer screen's keys are its own table (transfer_screen.cpp).
constexpr CommandTable<ListScreenState> CommandsOfMode[] = {
    /* AccountMode */ Commands(AccountCommands),
    /* TransferMode */ {nullptr, 0},
    /* StockMode */ Commands(StockCommands),
};

CommandTable<ListScreenState> CommandsOf(ListScreenMode mode) { return CommandsOfMode[mode]; }

// --- painting after a command ---

void PlaceCursor(ListScreenState& state) {
    MoveCursor(ColumnOf(state, state.FieldCursor), RowOfItem(state, state.CurrentItem));
}

// In row mode the item's number is highlighted; in field mode the cursor,
// not the number, shows the item.
void PaintMarker(ListScreenState& state) {
    if (state.FieldCursor == 0) {
        Mark(state);
        CursorOff();
    } else {
        PlaceCursor(state);
        CursorOn();
    }
}

void UnmarkItem(ListScreenState& state, int item) {
    int current = state.CurrentItem;
    state.CurrentItem = item;
    Unmark(state);
    state.CurrentItem = current;
}

// The whole row of an item of the page: its number in Normal, its fields.
void RepaintItemRow(ListScreenState& state, int item) {
    if (item < 1 || !ItemOnPage(state, item)) return;
    int current = state.CurrentItem;
    state.CurrentItem = item;
    UseScheme(Normal);
    MoveCursor(1, RowOfItem(state, item));
    ClearToEndOfLine();
    PaintRow(state);
    state.CurrentItem = current;
}

// The page the state has turned to, with the current item and field cursor it
// has there (painting a page starts at its first item in row mode).
void PaintTurnedPage(ListScreenState& state) {
    int item = state.CurrentItem;
    int field = state.FieldCursor;
    PaintPage(state);
    Unmark(state);
    state.CurrentItem = item;
    state.FieldCursor = field;
    if (field != 0) Unmark(state);
}

void PaintMoveOfMarker(ListScreenState& state, const ListScreenState& before) {
    if (state.CurrentPage != before.CurrentPage) {
        PaintTurnedPage(state);
    } else if (before.FieldCursor == 0 && (before.CurrentItem != state.CurrentItem || state.FieldCursor != 0)) {
        UnmarkItem(state, before.CurrentItem);
    }
    PaintMarker(state);
}

void PaintChangedRows(ListScreenState& state, const ListScreenState& before) {
    if (state.CurrentPage != before.CurrentPage)
        PaintTurnedPage(state);
    else if (before.CurrentItem != state.CurrentItem)
        RepaintItemRow(state, before.CurrentItem);
    RepaintItemRow(state, state.CurrentItem);
    PaintMarker(state);
}

void PaintListOfItems(ListScreenState& state) {
    int item = state.CurrentItem;
    PaintPage(state);
    if (state.ShownCount != 0) Unmark(state);
    state.CurrentItem = item;
    Mark(state);
}

void PaintWholeScreen(ListScreenState& state) {
    ClearScreen();
    PaintHeader(state);
    PaintLegendOfScreen(state);
    PaintPage(state);
}

void PaintLegendRow(int row, const std::vector<LegendEntry>& entries) {
    MoveCursor(1, row);
    for (const LegendEntry& entry : entries) {
        UseScheme(Heading);
        WriteInRow(entry.Key);
        UseScheme(Normal);
        WriteInRow(entry.Word);
    }
}

void PaintLegendOfMode(ListScreenMode mode) {
    PaintLegendRow(24, LegendOf(CommandsOf(mode), Top));
    PaintLegendRow(25, LegendOf(CommandsOf(mode), Bottom));
}

// A message over the legend (a port that failed, a full list) goes once a key is read.
void UncoverLegend(ListScreenState& state) {
    if (!state.LegendCovered) return;
    state.LegendCovered = false;
    PaintLegendOfScreen(state);
}

}   // namespace

void PaintAfterCommand(ListScreenState& state, const ListScreenState& before, AfterCommand after) {
    switch (after) {
        case PaintNothing:
        case LeaveScreen: break;
        case MoveMarker: PaintMoveOfMarker(state, before); break;
        case PaintRows: PaintChangedRows(state, before); break;
        case PaintList: PaintListOfItems(state); break;
        case PaintScreen: PaintWholeScreen(state); break;
    }
}

bool ListCommand(ListScreenState& state, KeyPress key) {
    UncoverLegend(state);
    const ListCommandRow* command = FindCommand(CommandsOf(state.Mode), key);
    if (command == nullptr) return true;
    ListScreenState before = state;
    bool acted = command->Run(state);
    if (acted && command->After == LeaveScreen) return false;
    if (acted) PaintAfterCommand(state, before, command->After);
    UncoverLegend(state);
    UseScheme(Normal);
    PaintTotal(state);
    return true;
}

bool IsListKey(const ListScreenState& state, KeyPress key) {
    return FindCommand(CommandsOf(state.Mode), key) != nullptr;
}

void PaintLegendOfScreen(const ListScreenState& state) { PaintLegendOfMode(state.Mode); }
