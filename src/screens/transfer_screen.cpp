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
#include "screens/report.h"
#include "portfolio/list_records.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

namespace {

enum TransferSteps { FromStep, ToStep, ConfirmStep, CallStep, BeginStep, OtherFundStep, FinalStep };

constexpr int SharesLength = 10;
constexpr int AmountLength = 10;
constexpr int CancelPauseMilliseconds = 4000;

struct TransferState {
    const ListTable* Accounts;   // the list the transfer's accounts are in
    TransferSteps Step;
    bool FromBank;
    int FromItem;
    int ToItem;
    std::string SharesText;
    std::string AmountText;
    std::string ToFundText;
    std::string ToAccountText;
};

TransferState Transfer;

// A piece of a prompt: its text and the scheme it is written in.
struct PromptPart {
    std::string Text;
    ColourScheme Scheme;
};

// The prompt on row 24, kept so that it comes back when the screen is repainted.
std::vector<PromptPart> ShownPrompt;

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

void ShowPrompt(std::vector<PromptPart> parts) {
    // A long confirmation runs on over the legend; the next prompt brings it back.
    PaintTransferLegend();
    ClearMessageLine();
    ShownPrompt = std::move(parts);
    WriteParts(ShownPrompt);
}

const FundAccount& FromAccount() { return AccountAt(*Transfer.Accounts, Transfer.FromItem); }
const FundAccount& ToAccount() { return AccountAt(*Transfer.Accounts, Transfer.ToItem); }
// A new fund's number is typed as the account list takes it.
int FundNumberLength() { return RoleField(*Transfer.Accounts->Description, FieldRole::FirstKey).Width; }
bool ToNewAccount() { return Transfer.ToAccountText == NewAccountNumber; }

// The TO account's numbers are taken when the service asks for the other
// fund; a NEW account's typed fund number and marker are already there.
void SendOtherFund() {
    if (!ToNewAccount()) {
        Transfer.ToFundText = Text(ToAccount().FundNumber);
        Transfer.ToAccountText = Text(ToAccount().AccountNumber);
    }
    OtherFundRequest(Transfer.ToFundText, Transfer.ToAccountText);
}

void SendStepSequence() {
    switch (Transfer.Step) {
        case BeginStep:
            if (Transfer.FromBank)
                BankPurchaseRequest(ToAccount(), Transfer.AmountText);
            else
                ExchangeRequest(FromAccount(), Transfer.SharesText);
            break;
        case OtherFundStep: SendOtherFund(); break;
        case FinalStep: ConfirmTransferRequest(); break;
        default: break;
    }
}

// F9: once the service is on the line the transaction is cancelled there too.
void CancelOnTelephone() {
    if (Transfer.Step == BeginStep || Transfer.Step == OtherFundStep)
        CancelTransferRequest();
    else if (Transfer.Step == FinalStep)
        DeclineTransferRequest();
    else
        return;
    Pause(CancelPauseMilliseconds);
    HangUp();
}

void RepaintTransferScreen(ListScreenState& state) {
    ClearScreen();
    PaintHeader(state);
    PaintPage(state);
    PaintTransferLegend();
    MoveCursor(1, 24);
    WriteParts(ShownPrompt);
}

// Reads keys until one does its step's work; returns that key's code.
int TransferKey(ListScreenState& state) {
    state.FieldCursor = 0;
    for (;;) {
        int key = ReadKeyCode();
        if (!ExtendedKey) {
            Beep();
            continue;
        }
        switch (key) {
            case KeyUp: MoveUp(state); continue;
            case KeyDown: MoveDown(state); continue;
            case KeyPgUp: PageUp(state); continue;
            case KeyPgDn: PageDown(state); continue;
            case KeyF1:
                if (Transfer.Step != CallStep) break;
                DialService();
                return key;
            case KeyF2:
                if (state.ShownCount == 0) break;
                if (Transfer.Step == FromStep) {
                    Transfer.FromItem = state.CurrentItem;
                    return key;
                }
                if (Transfer.Step == ToStep) {
                    Transfer.ToItem = state.CurrentItem;
                    return key;
                }
                break;
            case KeyF3:
                if (Transfer.Step == ConfirmStep) return key;
                if (Transfer.Step >= BeginStep) {
                    SendStepSequence();
                    return key;
                }
                break;
            case KeyF4:
                // A bank purchase needs an existing account's numbers and code.
                if (Transfer.Step != ToStep || Transfer.FromBank) break;
                Transfer.ToAccountText = NewAccountNumber;
                return key;
            case KeyF5:
                if (Transfer.Step != FromStep) break;
                Transfer.FromBank = true;
                return key;
            case KeyAltP:
                PrintReport(state);
                RepaintTransferScreen(state);
                continue;
            case KeyF9: CancelOnTelephone(); return key;
            case KeyF10:
                HangUp();
                UseScheme(Normal);
                return key;
            default: break;
        }
        Beep();
    }
}

// Shows the prompt and an entry box of blanks after it, and reads what is typed there.
std::string ReadInBox(std::string_view prompt, int length) {
    ShowPrompt({{std::string(prompt), Normal}});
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
std::string ReadAccepted(std::string_view prompt, int length, bool (*accepts)(std::string_view)) {
    for (;;) {
        std::string typed = ReadInBox(prompt, length);
        if (accepts(typed)) return typed;
        Beep();
    }
}

// The amount goes out as touch tones: a point, a sign or a letter has no key
// and would make the service hear another amount.
bool IsDialledAmount(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void ShowConfirmation() {
    std::string what;
    if (Transfer.FromBank)
        what = "$" + Transfer.AmountText + " from BANK";
    else
        what = (Transfer.SharesText == "00" ? std::string("ALL ") : Transfer.SharesText + " ") +
               Text(FromAccount().Description);
    std::string to = ToNewAccount() ? "NEW " + Transfer.ToFundText : Text(ToAccount().Description);
    Transfer.Step = ConfirmStep;
    ShowPrompt({{"Transfer ", Normal}, {what, Prompt}, {" to ", Normal}, {to, Prompt}, {" (F3/F9/F10)?", Normal}});
}

enum StepOutcome { GoOn, Restart, Leave };

StepOutcome AwaitStepKey(ListScreenState& state) {
    int key = TransferKey(state);
    if (key == KeyF10) return Leave;
    if (key == KeyF9) return Restart;
    return GoOn;
}

StepOutcome ChooseAccounts(ListScreenState& state) {
    ShowPrompt({{"Point to fund to transfer ", Normal},
                {"FROM", Prompt},
                {" then press ", Normal},
                {"F2", Prompt},
                {" (or ", Normal},
                {"F5", Prompt},
                {" for BANK-TRANSFER).", Normal}});
    if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    Transfer.Step = ToStep;
    Transfer.ToAccountText.clear();
    Transfer.ToFundText.clear();
    ShowPrompt({{"Point to fund to transfer ", Normal},
                {"TO", Prompt},
                {" and press ", Normal},
                {"F2", Prompt},
                {", or press ", Normal},
                {"F4", Prompt},
                {" for NEW account", Normal}});
    return AwaitStepKey(state);
}

void AskQuantities() {
    if (ToNewAccount())
        Transfer.ToFundText = ReadAccepted("Enter number of new fund ", FundNumberLength(), IsWholeNumber);
    if (Transfer.FromBank)
        Transfer.AmountText = ReadAccepted("Enter amount of purchase: ", AmountLength, IsDialledAmount);
    else
        Transfer.SharesText = ReadAccepted("Enter the number of shares to transfer (\"00\" for ALL): ",
                                           SharesLength, IsWholeNumber);
}

StepOutcome RunCall(ListScreenState& state) {
    Transfer.Step = CallStep;
    ShowPrompt({{"         Call VOXA by pressing ", Normal}, {"F1", Prompt}});
    if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    Transfer.Step = BeginStep;
    ShowPrompt({{"   Wait for connection.  When VOXA asks you to begin, press ", Normal}, {"F3", Prompt}});
    if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    if (!Transfer.FromBank) {
        Transfer.Step = OtherFundStep;
        ShowPrompt({{"   When VOXA asks for other fund press ", Normal}, {"F3", Prompt}});
        if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    }
    Transfer.Step = FinalStep;
    ShowPrompt({{"   When VOXA asks you to confirm the transaction press ", Normal}, {"F3/F9/F10", Prompt}});
    if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    ShowPrompt({{"   Transaction is complete.  Press ", Normal}, {"F10", Prompt}});
    TransferKey(state);
    return Leave;
}

StepOutcome RunOneTransfer(ListScreenState& state) {
    if (StepOutcome r = ChooseAccounts(state); r != GoOn) return r;
    AskQuantities();
    ShowConfirmation();
    if (StepOutcome r = AwaitStepKey(state); r != GoOn) return r;
    return RunCall(state);
}

}   // namespace

void PaintTransferLegend() {
    UseScheme(Normal);
    MoveCursor(1, 24);
    ClearToEndOfLine();
    MoveCursor(1, 25);
    ClearToEndOfLine();
    const char arrows[] = {0x18, 0x19, 0};
    const std::string pointKeys = std::string(arrows) + "PgUp,PgDn:";
    WriteParts({{"F1:", Heading},
                {"Call ", Normal},
                {"F2:", Heading},
                {"Select ", Normal},
                {"F3:", Heading},
                {"Conf ", Normal},
                {"F4:", Heading},
                {"New ", Normal},
                {"F5:", Heading},
                {"Frm Bank ", Normal},
                {pointKeys, Heading},
                {"Point ", Normal},
                {"F9:", Heading},
                {"Canc ", Normal},
                {"F10:", Heading},
                {"Quit", Normal}});
}

void RunTransferScreen(ListScreenState& state) {
    ClearScreen();
    state.FieldCursor = 0;
    state.Mode = TransferMode;
    Transfer.Accounts = &ShownList(state);
    PaintHeader(state);
    PaintPage(state);
    // The prompts take the message line at once: a port that could not be
    // opened is said there first, and waits for a key.
    if (TakePortFailure()) {
        ShowMessage(PortFailedMessage);
        WaitAnyKey();
    }
    do {
        Transfer.Step = FromStep;
        Transfer.FromBank = false;
        PaintTransferLegend();
    } while (RunOneTransfer(state) == Restart);
}
