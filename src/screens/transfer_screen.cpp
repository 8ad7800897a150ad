// SPDX-License-Identifier: MIT
#include "screens/transfer_screen.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/typed_number.h"
#include "phone/modem.h"
#include "phone/requests.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/list_records.h"
#include "screens/command_table.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/list_moves.h"
#include "screens/report.h"
#include "ui/screen_kit.h"

namespace {

enum TransferSteps { FromStep, ToStep, ConfirmStep, CallStep, BeginStep, OtherFundStep, FinalStep };

constexpr int SharesLength = 10;
constexpr int AmountLength = 10;
constexpr int CancelPauseMilliseconds = 4000;

// A piece of a prompt: its text and the scheme it is written in.
struct PromptPart {
    std::string Text;
    ColourScheme Scheme;
};

// The screen's own state for one visit, beside the list's.
struct TransferScreen {
    ListScreenState& List;
    const ListTable* Accounts = nullptr;   // the list the transfer's accounts are in
    TransferSteps Step = FromStep;
    bool FromBank = false;
    int FromItem = 0;
    int ToItem = 0;
    std::string SharesText{};
    std::string AmountText{};
    std::string ToFundText{};
    std::string ToAccountText{};
    // The prompt on row 24, kept so that it comes back when the screen is repainted.
    std::vector<PromptPart> ShownPrompt{};
};

// Prompts and the legend are written with rows 24 and 25 as their window: a
// confirmation that runs on, or the line breaks and backspaces of a damaged
// description, stay on those rows and never scroll the list.
constexpr int PromptTop = 24;

// Writes at the cursor but never into the screen's last cell, whose writing
// would scroll the prompt rows.
void WriteUnscrolled(std::string_view text) {
    for (char c : text) {
        if (Console.CursorY == ScreenHeight && Console.CursorX == ScreenWidth) return;
        WriteTextInWindow(1, PromptTop, ScreenWidth, ScreenHeight, std::string_view(&c, 1));
    }
}

void WriteParts(const std::vector<PromptPart>& parts) {
    for (const PromptPart& part : parts) {
        UseScheme(part.Scheme);
        WriteUnscrolled(part.Text);
    }
    UseScheme(Normal);
}

void ShowPrompt(TransferScreen& screen, std::vector<PromptPart> parts) {
    // A long confirmation runs on over the legend; the next prompt brings it back.
    PaintTransferLegend();
    ClearMessageLine();
    screen.ShownPrompt = std::move(parts);
    WriteParts(screen.ShownPrompt);
}

const FundAccount& FromAccount(const TransferScreen& screen) { return AccountAt(*screen.Accounts, screen.FromItem); }
const FundAccount& ToAccount(const TransferScreen& screen) { return AccountAt(*screen.Accounts, screen.ToItem); }
// A new fund's number is typed as the account list takes it.
int FundNumberLength(const TransferScreen& screen) {
    return RoleField(*screen.Accounts->Description, FieldRole::FirstKey).Width;
}
bool ToNewAccount(const TransferScreen& screen) { return screen.ToAccountText == NewAccountNumber; }

// The TO account's numbers are taken when the service asks for the other
// fund; a NEW account's typed fund number and marker are already there.
void SendOtherFund(TransferScreen& screen) {
    if (!ToNewAccount(screen)) {
        screen.ToFundText = Text(ToAccount(screen).FundNumber);
        screen.ToAccountText = Text(ToAccount(screen).AccountNumber);
    }
    OtherFundRequest(screen.ToFundText, screen.ToAccountText);
}

void SendStepSequence(TransferScreen& screen) {
    switch (screen.Step) {
        case BeginStep:
            if (screen.FromBank)
                BankPurchaseRequest(ToAccount(screen), screen.AmountText);
            else
                ExchangeRequest(FromAccount(screen), screen.SharesText);
            break;
        case OtherFundStep: SendOtherFund(screen); break;
        case FinalStep: ConfirmTransferRequest(); break;
        default: break;
    }
}

// --- the keys: each does its step's work, or beeps ---

bool Call(TransferScreen& screen) {
    if (screen.Step != CallStep) return Refused();
    DialService();
    return true;
}

bool Select(TransferScreen& screen) {
    if (screen.List.ShownCount == 0) return Refused();
    if (screen.Step == FromStep)
        screen.FromItem = screen.List.CurrentItem;
    else if (screen.Step == ToStep)
        screen.ToItem = screen.List.CurrentItem;
    else
        return Refused();
    return true;
}

bool Confirm(TransferScreen& screen) {
    if (screen.Step == ConfirmStep) return true;
    if (screen.Step < BeginStep) return Refused();
    SendStepSequence(screen);
    return true;
}

bool ToNew(TransferScreen& screen) {
    // A bank purchase needs an existing account's numbers and code.
    if (screen.Step != ToStep || screen.FromBank) return Refused();
    screen.ToAccountText = NewAccountNumber;
    return true;
}

bool FromBank(TransferScreen& screen) {
    if (screen.Step != FromStep) return Refused();
    screen.FromBank = true;
    return true;
}

bool Print(TransferScreen& screen) {
    PrintReport(screen.List);
    return true;
}

// F9: once the service is on the line the transaction is cancelled there too.
bool Cancel(TransferScreen& screen) {
    if (screen.Step == BeginStep || screen.Step == OtherFundStep)
        CancelTransferRequest();
    else if (screen.Step == FinalStep)
        DeclineTransferRequest();
    else
        return true;
    Pause(CancelPauseMilliseconds);
    HangUp();
    return true;
}

bool Quit(TransferScreen&) {
    HangUp();
    UseScheme(Normal);
    return true;
}

template <bool (*Move)(ListScreenState&)>
bool OnList(TransferScreen& screen) {
    return Move(screen.List);
}

using TransferCommand = ScreenCommand<TransferScreen>;
using enum AfterCommand;
using enum LegendLine;

// The point keys' name: the up and down arrows.
constexpr char PointKeys[] =
    "\x18\x19"
    "PgUp,PgDn:";

// In the order of the legend, all on its last row. A key that does its step's
// work ends the wait for a key (LeaveScreen); the point keys and Alt-P do not.
constexpr TransferCommand TransferCommands[] = {
    {KeyF1, "F1:", "Call ", Bottom, Call, LeaveScreen},
    {KeyF2, "F2:", "Select ", Bottom, Select, LeaveScreen},
    {KeyF3, "F3:", "Conf ", Bottom, Confirm, LeaveScreen},
    {KeyF4, "F4:", "New ", Bottom, ToNew, LeaveScreen},
    {KeyF5, "F5:", "Frm Bank ", Bottom, FromBank, LeaveScreen},
    {KeyUp, PointKeys, "Point ", Bottom, OnList<MoveUp>, MoveMarker},
    {KeyDown, nullptr, nullptr, Bottom, OnList<MoveDown>, MoveMarker},
    {KeyPgUp, nullptr, nullptr, Bottom, OnList<PageUp>, MoveMarker},
    {KeyPgDn, nullptr, nullptr, Bottom, OnList<PageDown>, MoveMarker},
    {KeyAltP, nullptr, nullptr, None, Print, PaintScreen},
    {KeyF9, "F9:", "Canc ", Bottom, Cancel, LeaveScreen},
    {KeyF10, "F10:", "Quit", Bottom, Quit, LeaveScreen},
};

constexpr CommandTable<TransferScreen> TransferKeys = Commands(TransferCommands);

void RepaintTransferScreen(TransferScreen& screen) {
    ClearScreen();
    PaintHeader(screen.List);
    PaintPage(screen.List);
    PaintTransferLegend();
    MoveCursor(1, 24);
    WriteParts(screen.ShownPrompt);
}

// Reads keys until one does its step's work; returns that key's code.
int TransferKey(TransferScreen& screen) {
    screen.List.FieldCursor = 0;
    for (;;) {
        KeyPress key = ReadKeyCode();
        const TransferCommand* command = FindCommand(TransferKeys, key);
        if (command == nullptr) {
            Beep();
            continue;
        }
        ListScreenState before = screen.List;
        if (!command->Run(screen)) continue;
        if (command->After == LeaveScreen) return key.Code;
        if (command->After == PaintScreen)
            RepaintTransferScreen(screen);
        else
            PaintAfterCommand(screen.List, before, command->After);
    }
}

// Shows the prompt and an entry box of blanks after it, and reads what is typed there.
std::string ReadInBox(TransferScreen& screen, std::string_view prompt, int length) {
    ShowPrompt(screen, {{std::string(prompt), Normal}});
    int boxColumn = CursorColumn();
    UseScheme(Highlight);
    WriteText(std::string(static_cast<size_t>(length), ' '));
    MoveCursor(boxColumn, 24);
    CursorOn();
    std::string typed = ReadLine(length);
    CursorOff();
    UseScheme(Normal);
    return typed;
}

// Asks until the answer is one the check takes; each refused one beeps.
std::string ReadAccepted(TransferScreen& screen, std::string_view prompt, int length, bool (*accepts)(std::string_view)) {
    for (;;) {
        std::string typed = ReadInBox(screen, prompt, length);
        if (accepts(typed)) return typed;
        Beep();
    }
}

// The amount goes out as touch tones: a point, a sign or a letter has no key
// and would make the service hear another amount.
bool IsDialledAmount(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void ShowConfirmation(TransferScreen& screen) {
    std::string what;
    if (screen.FromBank)
        what = "$" + screen.AmountText + " from BANK";
    else
        what = (screen.SharesText == "00" ? std::string("ALL ") : screen.SharesText + " ") +
               Text(FromAccount(screen).Description);
    std::string to = ToNewAccount(screen) ? "NEW " + screen.ToFundText : Text(ToAccount(screen).Description);
    screen.Step = ConfirmStep;
    ShowPrompt(screen, {{"Transfer ", Normal}, {what, Prompt}, {" to ", Normal}, {to, Prompt}, {" (F3/F9/F10)?", Normal}});
}

enum StepOutcome { GoOn, Restart, Leave };

StepOutcome AwaitStepKey(TransferScreen& screen) {
    int key = TransferKey(screen);
    if (key == KeyF10) return Leave;
    if (key == KeyF9) return Restart;
    return GoOn;
}

StepOutcome ChooseAccounts(TransferScreen& screen) {
    ShowPrompt(screen, {{"Point to fund to transfer ", Normal},
                {"FROM", Prompt},
                {" then press ", Normal},
                {"F2", Prompt},
                {" (or ", Normal},
                {"F5", Prompt},
                {" for BANK-TRANSFER).", Normal}});
    if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    screen.Step = ToStep;
    screen.ToAccountText.clear();
    screen.ToFundText.clear();
    ShowPrompt(screen, {{"Point to fund to transfer ", Normal},
                {"TO", Prompt},
                {" and press ", Normal},
                {"F2", Prompt},
                {", or press ", Normal},
                {"F4", Prompt},
                {" for NEW account", Normal}});
    return AwaitStepKey(screen);
}

void AskQuantities(TransferScreen& screen) {
    if (ToNewAccount(screen))
        screen.ToFundText = ReadAccepted(screen, "Enter number of new fund ", FundNumberLength(screen), IsWholeNumber);
    if (screen.FromBank)
        screen.AmountText = ReadAccepted(screen, "Enter amount of purchase: ", AmountLength, IsDialledAmount);
    else
        screen.SharesText = ReadAccepted(screen, "Enter the number of shares to transfer (\"00\" for ALL): ",
                                           SharesLength, IsWholeNumber);
}

StepOutcome RunCall(TransferScreen& screen) {
    screen.Step = CallStep;
    ShowPrompt(screen, {{"         Call VOXA by pressing ", Normal}, {"F1", Prompt}});
    if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    screen.Step = BeginStep;
    ShowPrompt(screen, {{"   Wait for connection.  When VOXA asks you to begin, press ", Normal}, {"F3", Prompt}});
    if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    if (!screen.FromBank) {
        screen.Step = OtherFundStep;
        ShowPrompt(screen, {{"   When VOXA asks for other fund press ", Normal}, {"F3", Prompt}});
        if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    }
    screen.Step = FinalStep;
    ShowPrompt(screen, {{"   When VOXA asks you to confirm the transaction press ", Normal}, {"F3/F9/F10", Prompt}});
    if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    ShowPrompt(screen, {{"   Transaction is complete.  Press ", Normal}, {"F10", Prompt}});
    TransferKey(screen);
    return Leave;
}

StepOutcome RunOneTransfer(TransferScreen& screen) {
    if (StepOutcome r = ChooseAccounts(screen); r != GoOn) return r;
    AskQuantities(screen);
    ShowConfirmation(screen);
    if (StepOutcome r = AwaitStepKey(screen); r != GoOn) return r;
    return RunCall(screen);
}

}   // namespace

void PaintTransferLegend() {
    UseScheme(Normal);
    MoveCursor(1, 24);
    ClearToEndOfLine();
    MoveCursor(1, 25);
    ClearToEndOfLine();
    std::vector<PromptPart> parts;
    for (const LegendEntry& entry : LegendOf(TransferKeys, Bottom)) {
        parts.push_back({entry.Key, Heading});
        parts.push_back({entry.Word, Normal});
    }
    WriteParts(parts);
}

void RunTransferScreen(ListScreenState& list) {
    TransferScreen screen{.List = list};
    ClearScreen();
    list.FieldCursor = 0;
    list.Mode = TransferMode;
    screen.Accounts = &ShownList(list);
    PaintHeader(list);
    PaintPage(list);
    // The prompts take the message line at once: a port that could not be
    // opened is said there first, and waits for a key.
    if (TakePortFailure()) {
        ShowMessage(PortFailedMessage);
        WaitAnyKey();
    }
    do {
        screen.Step = FromStep;
        screen.FromBank = false;
        PaintTransferLegend();
    } while (RunOneTransfer(screen) == Restart);
}
