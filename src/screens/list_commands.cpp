// SPDX-License-Identifier: MIT
// The command keys of the account and stock screens with the call state, and
// the navigation over the list.
#include <algorithm>
#include <string>

#include "phone/modem.h"
#include "phone/requests.h"
#include "platform/console.h"
#include "portfolio/list_records.h"
#include "screens/report.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/option_codes.h"
#include "ui/screen_kit.h"

namespace {

constexpr int ListKeyCodes[] = {
    KeyAltP, KeyF1, KeyF2,   KeyF3,   KeyF4,    KeyF5,   KeyF6,   KeyF7,  KeyF8,  KeyF9,
    KeyF10,  KeyUp, KeyPgUp, KeyLeft, KeyRight, KeyDown, KeyPgDn, KeyIns, KeyDel,
};

// --- marker and field cursor ---

void PlaceCursor(ListScreenState& state) {
    MoveCursor(ColumnOf(state, state.FieldCursor), RowOfItem(state, state.CurrentItem));
}

// After a page turn in field mode: the cursor, not the number, shows the item.
void ShowFieldCursor(ListScreenState& state) {
    Unmark(state);
    CursorOff();
    PlaceCursor(state);
    CursorOn();
}

void FieldCursorLeft(ListScreenState& state) {
    if (state.ShownCount == 0 || state.FieldCursor == 0) {
        Beep();
    } else if (state.FieldCursor == 1) {
        Mark(state);
        state.FieldCursor = 0;
        CursorOff();
    } else {
        --state.FieldCursor;
        PlaceCursor(state);
    }
}

void FieldCursorRight(ListScreenState& state) {
    int lastField = LastTypedField(state);
    if (state.ShownCount == 0 || state.FieldCursor >= lastField) {
        Beep();
    } else if (state.FieldCursor == 0) {
        Unmark(state);
        state.FieldCursor = 1;
        PlaceCursor(state);
        CursorOn();
    } else {
        ++state.FieldCursor;
        PlaceCursor(state);
    }
}

// --- the call ---

bool InCall(const ListScreenState& state) { return state.CallState == Called || state.CallState == InAccount; }

const FundAccount& CurrentAccount(const ListScreenState& state) {
    return AccountAt(ShownList(state), std::clamp(state.CurrentItem, 0, TableSlots));
}
const StockItem& CurrentStock(const ListScreenState& state) {
    return StockAt(ShownList(state), std::clamp(state.CurrentItem, 0, TableSlots));
}

void Call(ListScreenState& state) {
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
    HangUp();
    state.CallState = Idle;
}

// --- whole-screen redraws ---

void OptionCodes(ListScreenState& state) {
    ShowOptionCodes();
    ClearScreen();
    PaintHeader(state);
    PaintStockLegend();
    PaintPage(state);
}

void Print(ListScreenState& state) {
    PrintReport(state);
    ClearScreen();
    PaintHeader(state);
    PaintPage(state);
    PaintLegendOfScreen(state);
}

void BeepOnly(ListScreenState&) { Beep(); }

// The keys each screen mode acts on; the transfer screen's list takes the account keys.
struct KeyCommand {
    int Key;
    void (*Run)(ListScreenState& state);
};

struct ModeKeys {
    const KeyCommand* Commands;
    int Count;
};

// The keys both screens treat alike.
constexpr KeyCommand CommonKeys[] = {
    {KeyF1, Call},
    {KeyF7, MoveItemUp},
    {KeyF8, MoveItemDown},
    {KeyF9, HangUpCall},
    {KeyUp, MoveUp},
    {KeyDown, MoveDown},
    {KeyPgUp, PageUp},
    {KeyPgDn, PageDown},
    {KeyLeft, FieldCursorLeft},
    {KeyRight, FieldCursorRight},
    {KeyIns, AddItem},
    {KeyDel, DeleteItem},
    {KeyAltP, Print},
};

constexpr KeyCommand AccountKeys[] = {
    {KeyF2, AskPrice},
    {KeyF3, AskBalance},
    {KeyF4, [](ListScreenState& state) { AskAfterBalance(state, KeyF4); }},
    {KeyF5, [](ListScreenState& state) { AskAfterBalance(state, KeyF5); }},
    {KeyF6, [](ListScreenState& state) { AskAfterBalance(state, KeyF6); }},
};

constexpr KeyCommand StockKeys[] = {
    {KeyF2, LoginToQuotes}, {KeyF3, AskQuote}, {KeyF4, OptionCodes}, {KeyF5, BeepOnly}, {KeyF6, BeepOnly},
};

template <int Count>
constexpr ModeKeys Keys(const KeyCommand (&commands)[Count]) {
    return {commands, Count};
}

constexpr ModeKeys KeysOfMode[] = {/* AccountMode */ Keys(AccountKeys), /* TransferMode */ Keys(AccountKeys),
                                   /* StockMode */ Keys(StockKeys)};

// Runs the key's command of the table; false when the table has none.
bool RunKey(ModeKeys keys, ListScreenState& state, int key) {
    for (int i = 0; i < keys.Count; ++i) {
        if (keys.Commands[i].Key != key) continue;
        keys.Commands[i].Run(state);
        return true;
    }
    return false;
}

}   // namespace

bool IsListKey(int code) {
    return std::find(std::begin(ListKeyCodes), std::end(ListKeyCodes), code) != std::end(ListKeyCodes);
}

void ListCommand(ListScreenState& state, int key) {
    if (!IsListKey(key) || key == KeyF10) return;
    if (!RunKey(Keys(CommonKeys), state, key)) RunKey(KeysOfMode[state.Mode], state, key);
    UseScheme(Normal);
    PaintTotal(state);
}

namespace {

// One item up (step -1) or down (+1), in row or field mode; from the edge row
// of a page onto the next page, which is painted with the item on it.
void MoveByOne(ListScreenState& state, int step) {
    int field = state.FieldCursor;
    bool atListEnd = step < 0 ? state.CurrentItem == 1 : state.CurrentItem == state.ShownCount;
    bool atPageEdge = step < 0 ? FirstRowOfPage(state) && state.CurrentPage != 1
                               : LastRowOfPage(state) && state.CurrentPage != LastPage;
    if (state.ShownCount == 0 || atListEnd) {
        Beep();
        return;
    }
    if (atPageEdge) {
        int was = state.CurrentItem;
        if (field == 0) Unmark(state);
        state.CurrentPage += step;
        PaintPage(state);
        Unmark(state);
        state.CurrentItem = was + step;
        if (field == 0) {
            Mark(state);
        } else {
            state.FieldCursor = field;
            ShowFieldCursor(state);
        }
        return;
    }
    if (field == 0) {
        Unmark(state);
        state.CurrentItem += step;
        Mark(state);
    } else {
        state.CurrentItem += step;
        PlaceCursor(state);
    }
}

}   // namespace

void MoveUp(ListScreenState& state) { MoveByOne(state, -1); }

void MoveDown(ListScreenState& state) { MoveByOne(state, +1); }

namespace {

// The end of a page turn: the first item of the new page, in the same column.
void LandOnFirstItem(ListScreenState& state, int field) {
    state.FieldCursor = field;
    state.CurrentItem = std::min((state.CurrentPage - 1) * ItemsPerPage + 1, state.ShownCount);
    Unmark(state);
    if (field == 0) {
        Mark(state);
    } else {
        PlaceCursor(state);
        CursorOn();
    }
}

}   // namespace

void PageDown(ListScreenState& state) {
    int field = state.FieldCursor;
    if (state.ShownCount == 0 || state.CurrentPage * ItemsPerPage >= state.ShownCount ||
        state.CurrentPage == LastPage) {
        Beep();
        return;
    }
    ++state.CurrentPage;
    PaintPage(state);
    LandOnFirstItem(state, field);
}

void PageUp(ListScreenState& state) {
    int field = state.FieldCursor;
    if (state.ShownCount == 0 || state.CurrentPage == 1) {
        Beep();
        return;
    }
    --state.CurrentPage;
    PaintPage(state);
    LandOnFirstItem(state, field);
}
