// SPDX-License-Identifier: MIT
// The account screen and the stock screen: the key loop, the command keys with
// the call state, and the navigation over the list.
#include <algorithm>
#include <string>

#include "phone/modem.h"
#include "phone/requests.h"
#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/kept_edits.h"
#include "portfolio/stocks.h"
#include "screens/report.h"
#include "screens/list_screen.h"
#include "screens/list_screens.h"
#include "ui/screen_kit.h"

int CurrentPage = 1;
int LastKey = 0;
CallStates CallState = Idle;

namespace {

constexpr int ItemsPerPage = 20;
constexpr int LastPage = 4;

constexpr int ListKeyCodes[] = {
    KeyAltP, KeyF1, KeyF2,   KeyF3,   KeyF4,    KeyF5,   KeyF6,   KeyF7,  KeyF8,  KeyF9,
    KeyF10,  KeyUp, KeyPgUp, KeyLeft, KeyRight, KeyDown, KeyPgDn, KeyIns, KeyDel,
};

// --- marker and field cursor ---

void PlaceCursor() { MoveCursor(ColumnOf(FieldCursor), RowOfItem(CurrentItem)); }

// After a page turn in field mode: the cursor, not the number, shows the item.
void ShowFieldCursor() {
    Unmark();
    CursorOff();
    PlaceCursor();
    CursorOn();
}

void FieldCursorLeft() {
    if (ShownCount == 0 || FieldCursor == 0) {
        Beep();
    } else if (FieldCursor == 1) {
        Mark();
        FieldCursor = 0;
        CursorOff();
    } else {
        --FieldCursor;
        PlaceCursor();
    }
}

void FieldCursorRight() {
    int lastField = LastTypedField();
    if (ShownCount == 0 || FieldCursor >= lastField) {
        Beep();
    } else if (FieldCursor == 0) {
        Unmark();
        FieldCursor = 1;
        PlaceCursor();
        CursorOn();
    } else {
        ++FieldCursor;
        PlaceCursor();
    }
}

// --- the call ---

enum class FundService { Numbered, Usa, One, Unknown };

FundService ServiceOf(const FundAccount& account) {
    std::string fund = Text(account.FundNumber);
    if (IsWholeNumber(fund)) return FundService::Numbered;
    if (fund == "USA" || fund == "usa") return FundService::Usa;
    if (fund == "ONE" || fund == "one") return FundService::One;
    return FundService::Unknown;
}

bool InCall() { return CallState == Called || CallState == InAccount; }

const FundAccount& CurrentAccount() { return Accounts[std::clamp(CurrentItem, 0, TableSlots)]; }
const StockItem& CurrentStock() { return Stocks[std::clamp(CurrentItem, 0, TableSlots)]; }

void Call() {
    if (CallState != Idle) {
        Beep();
        return;
    }
    if (ShownCount != 0) DialService();
    CallState = Called;
}

void AskPrice() {
    if (!InCall()) {
        Beep();
        return;
    }
    const FundAccount& account = CurrentAccount();
    switch (ServiceOf(account)) {
        case FundService::Numbered: FundPriceRequest(account); break;
        case FundService::Usa: Beep(); break;   // the USA account has no price request
        case FundService::One: OnePriceRequest(account); break;
        case FundService::Unknown: break;
    }
}

void AskBalance() {
    if (!InCall()) {
        Beep();
        return;
    }
    const FundAccount& account = CurrentAccount();
    switch (ServiceOf(account)) {
        case FundService::Numbered: FundBalanceRequest(account); break;
        case FundService::Usa: UsaBalanceRequest(account); break;
        case FundService::One: OneBalanceRequest(account); break;
        case FundService::Unknown: break;
    }
    CallState = InAccount;
}

// Purchase, dividend and redemption information follow a balance.
void AskAfterBalance(void (*request)()) {
    if (CallState == InAccount)
        request();
    else
        Beep();
}

void LoginToQuotes() {
    if (CallState == Called)
        QuoteLogin();
    else
        Beep();
}

void AskQuote() {
    if (CallState == Called)
        QuoteRequest(CurrentStock());
    else
        Beep();
}

void HangUpCall() {
    HangUp();
    CallState = Idle;
}

// --- whole-screen redraws ---

void OptionCodes() {
    ShowOptionCodes();
    ClearScreen();
    PaintHeader();
    PaintStockLegend();
    PaintPage();
}

void Print() {
    PrintReport();
    ClearScreen();
    PaintHeader();
    PaintPage();
    PaintLegendOfScreen();
}

void AccountCommand(int key) {
    switch (key) {
        case KeyF2: AskPrice(); break;
        case KeyF3: AskBalance(); break;
        case KeyF4: AskAfterBalance(PurchaseInfoRequest); break;
        case KeyF5: AskAfterBalance(DividendInfoRequest); break;
        case KeyF6: AskAfterBalance(RedemptionInfoRequest); break;
    }
}

void StockCommand(int key) {
    switch (key) {
        case KeyF2: LoginToQuotes(); break;
        case KeyF3: AskQuote(); break;
        case KeyF4: OptionCodes(); break;
        case KeyF5:
        case KeyF6: Beep(); break;
    }
}

// The keys both screens treat alike; false for the keys that differ.
bool CommonCommand(int key) {
    switch (key) {
        case KeyF1: Call(); return true;
        case KeyF7: MoveItemUp(); return true;
        case KeyF8: MoveItemDown(); return true;
        case KeyF9: HangUpCall(); return true;
        case KeyUp: MoveUp(); return true;
        case KeyDown: MoveDown(); return true;
        case KeyPgUp: PageUp(); return true;
        case KeyPgDn: PageDown(); return true;
        case KeyLeft: FieldCursorLeft(); return true;
        case KeyRight: FieldCursorRight(); return true;
        case KeyIns: AddItem(); return true;
        case KeyDel: DeleteItem(); return true;
        case KeyAltP: Print(); return true;
        default: return false;
    }
}

bool QuitKey() { return ExtendedKey && LastKey == KeyF10; }

// A port that could not be opened is said on the message line (row 24, the
// legend's first row) until the next key brings the legend back.
void RunListLoop() {
    LastKey = 0;
    ExtendedKey = false;
    bool portMessage = TakePortFailure();
    if (portMessage) ShowMessage(PortFailedMessage);
    while (!QuitKey()) {
        if (FieldCursor != 0) {
            FieldEntry();
            continue;
        }
        LastKey = ReadKeyCode();
        if (portMessage) {
            PaintLegendOfScreen();
            portMessage = false;
        }
        if (ExtendedKey && IsListKey(LastKey)) ListCommand(LastKey);
    }
}

}   // namespace

bool IsListKey(int code) {
    return std::find(std::begin(ListKeyCodes), std::end(ListKeyCodes), code) != std::end(ListKeyCodes);
}

bool IsWholeNumber(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i == text.size()) return false;
    return std::all_of(text.begin() + static_cast<long>(i), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// The keys of each mode beyond the common ones: the transfer screen's list takes the account keys.
void (*const ModeCommands[])(int key) = {/* AccountMode */ AccountCommand, /* TransferMode */ AccountCommand,
                                         /* StockMode */ StockCommand};

}   // namespace

void ListCommand(int key) {
    if (!IsListKey(key) || key == KeyF10) return;
    if (!CommonCommand(key)) ModeCommands[ScreenMode](key);
    UseScheme(Normal);
    PaintTotal();
}

namespace {

// One item up (step -1) or down (+1), in row or field mode; from the edge row
// of a page onto the next page, which is painted with the item on it.
void MoveByOne(int step) {
    int field = FieldCursor;
    bool atListEnd = step < 0 ? CurrentItem == 1 : CurrentItem == ShownCount;
    bool atPageEdge = step < 0 ? FirstRowOfPage() && CurrentPage != 1 : LastRowOfPage() && CurrentPage != LastPage;
    if (ShownCount == 0 || atListEnd) {
        Beep();
        return;
    }
    if (atPageEdge) {
        int was = CurrentItem;
        if (field == 0) Unmark();
        CurrentPage += step;
        PaintPage();
        Unmark();
        CurrentItem = was + step;
        if (field == 0) {
            Mark();
        } else {
            FieldCursor = field;
            ShowFieldCursor();
        }
        return;
    }
    if (field == 0) {
        Unmark();
        CurrentItem += step;
        Mark();
    } else {
        CurrentItem += step;
        PlaceCursor();
    }
}

}   // namespace

void MoveUp() { MoveByOne(-1); }

void MoveDown() { MoveByOne(+1); }

namespace {

// The end of a page turn: the first item of the new page, in the same column.
void LandOnFirstItem(int field) {
    FieldCursor = field;
    CurrentItem = std::min((CurrentPage - 1) * ItemsPerPage + 1, ShownCount);
    Unmark();
    if (field == 0) {
        Mark();
    } else {
        PlaceCursor();
        CursorOn();
    }
}

}   // namespace

void PageDown() {
    int field = FieldCursor;
    if (ShownCount == 0 || CurrentPage * ItemsPerPage >= ShownCount || CurrentPage == LastPage) {
        Beep();
        return;
    }
    ++CurrentPage;
    PaintPage();
    LandOnFirstItem(field);
}

void PageUp() {
    int field = FieldCursor;
    if (ShownCount == 0 || CurrentPage == 1) {
        Beep();
        return;
    }
    --CurrentPage;
    PaintPage();
    LandOnFirstItem(field);
}

void RunAccountScreen() {
    UseScheme(Normal);
    ClearScreen();
    FieldCursor = 0;
    CallState = Idle;
    PaintAccountLegend();
    ScreenMode = AccountMode;
    PaintHeader();
    PaintPage();
    RunListLoop();
    HangUp();
    SaveAccounts();
    RemoveKeptEdits(ListKind::Accounts);   // restored edits are in the file now
}

void RunStockScreen() {
    FieldCursor = 0;
    CurrentItem = 1;
    CurrentPage = 1;
    CallState = Idle;
    OptionQuoteMode = false;
    UseScheme(Normal);
    ClearScreen();
    ScreenMode = StockMode;
    PaintHeader();
    PaintStockLegend();
    PaintPage();
    RunListLoop();
    HangUp();
    SaveStocks();
    RemoveKeptEdits(ListKind::Stocks);
}
