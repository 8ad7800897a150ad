// SPDX-License-Identifier: MIT
#include "screens/setup_screen.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "state/load_all.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"


namespace {

// The twelve settings fill rows 4 to 15, the whole inside of the box, so another row would need a
// taller box. The longest label has 31 characters and ends in column 45, clear of the values at
// 48.
constexpr int LabelColumn = 15, ValueColumn = 48, FirstSettingRow = 4;
constexpr int DialogueLeft = 14, DialogueTop = 18, DialogueRight = 68, DialogueBottom = 24;
// The upper limit is also the largest value the one-byte DialSpeed field can hold.
constexpr int SlowestDial = 50, FastestDial = 255;

// --- the box of current settings ---

std::string Choice(uint8_t value, const char* zero, const char* one) {
    if (value == 0) return zero;
    if (value == 1) return one;
    return "";   // a damaged file: nothing in the value column
}

std::string MonitorText() { return Choice(Settings.MonitorType, "Mono ", "Color"); }
std::string SnowText() { return Choice(Settings.EliminateSnow, "NO ", "YES"); }
std::string BaudText() { return Choice(Settings.BaudRate, "300 ", "1200"); }
std::string PhoneTypeText() { return Choice(Settings.PhoneType, "Tone Dialer ", "Pulse Dialer"); }
std::string InitText() { return Text(Settings.InitString); }
std::string DialSpeedText() { return std::to_string(Settings.DialSpeed); }
std::string PhoneNumberText() { return Text(Settings.PhoneNumber); }
std::string CommPortText() {
    // The digit is made from the number, 3 giving "3". A port outside 1 to 4 shows nothing.
    uint8_t port = Settings.CommPort;
    return (port >= 1 && port <= 4) ? std::string(1, static_cast<char>('0' + port)) : "";
}
std::string AccountFileText() { return Text(Settings.AccountFileName); }
std::string StockFileText() { return Text(Settings.StockFileName); }
std::string QuoteAccountText() { return Text(Settings.QuoteAccountNumber); }
// One asterisk for each character, so the box shows the code's length but not its text.
std::string QuoteCodeText() { return std::string(Text(Settings.QuoteSecurityCode).size(), '*'); }

struct SettingRow {
    const char* Label;
    // Called at each painting, so the row shows the setting as it is at that moment.
    std::string (*Value)();
};

// In the order of the rows, from row 4 down.
constexpr SettingRow SettingRows[] = {
    {"Monitor type ", MonitorText},
    {"Eliminate Screen Snow ", SnowText},
    {"Baudrate ", BaudText},
    {"Phone Type ", PhoneTypeText},
    {"Initialization String ", InitText},
    {"Dialing speed (mSec) ", DialSpeedText},
    {"Phone Number ", PhoneNumberText},
    {"Communications Port ", CommPortText},
    {"Fund Account Filename ", AccountFileText},
    {"Stock Filename ", StockFileText},
    {"Acct Number for Stock Quotes ", QuoteAccountText},
    {"Security code for Stock Quotes ", QuoteCodeText},
};

// --- the one-key questions ---

struct KeyChoice {
    // Every character that selects this value, both cases of a letter included. Null in the unused
    // entries of a question with fewer than four choices.
    const char* Keys;
    uint8_t Value;
};

struct KeyQuestion {
    const char* Text;
    // A pointer to member, so that AskKey can store into whichever one-byte setting the question
    // names.
    uint8_t SettingsRecord::*Field;
    KeyChoice Choices[4];
};

constexpr KeyQuestion MonitorQuestion = {
    "Monochrome or Color Monitor (M/C): ", &SettingsRecord::MonitorType, {{"mM", 0}, {"cC", 1}}};
constexpr KeyQuestion SnowQuestion = {
    "Eliminate Screen Snow (Y/N): ", &SettingsRecord::EliminateSnow, {{"yY", 1}, {"nN", 0}}};
constexpr KeyQuestion PhoneTypeQuestion = {"Tone or Pulse (T/P): ", &SettingsRecord::PhoneType, {{"tT", 0}, {"pP", 1}}};
constexpr KeyQuestion CommPortQuestion = {
    "Communications Port (1..4): ", &SettingsRecord::CommPort, {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}};

// One key, echoed when it is a character; the cursor then goes to the next row.
void AskKey(const KeyQuestion& question) {
    WriteText(question.Text);
    KeyPress read = ReadKeyCode();
    int key = read.Code;
    bool character = !read.Extended && key >= 0x20;
    if (character) WriteChar(static_cast<char>(key));
    WriteLineBreak();
    if (!character) return;
    for (const KeyChoice& choice : question.Choices) {
        std::string_view keys = choice.Keys ? choice.Keys : "";
        if (keys.find(static_cast<char>(key)) != std::string_view::npos) Settings.*question.Field = choice.Value;
    }
}

// --- the line questions ---

std::string UpperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void AskBaudRate() {
    SetupAnswer answer = ReadAnswer("Baud Rate (300/1200): ");
    if (answer.Typed == "300") Settings.BaudRate = 0;
    if (answer.Typed == "1200") Settings.BaudRate = 1;
}

void AskInitString() {
    SetupAnswer answer = ReadAnswer("Initialization String: ");
    if (!answer.Upper.empty()) Assign(Settings.InitString, answer.Upper);
}

// A signed whole number, blanks before it allowed, nothing after its digits.
bool ReadWholeNumber(std::string_view text, long& value) {
    // For "  +75", i stops at the sign, steps over it, and the digits build 7 and then 75. Blanks
    // alone, or a sign with no digit, fail. The value is written on success only.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    if (i == text.size()) return false;
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Capping at each step keeps a long row of digits from overflowing: the largest
        // intermediate result is 10000009, which fits a 32-bit long.
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), 1000000L);   // beyond any valid value
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

void AskDialSpeed() {
    SetupAnswer answer = ReadAnswer("Dialing Speed (50 to 255): ");
    long speed = 0;
    if (ReadWholeNumber(answer.Upper, speed) && speed >= SlowestDial && speed <= FastestDial)
        Settings.DialSpeed = static_cast<uint8_t>(speed);
}

void AskPhoneNumber() {
    SetupAnswer answer = ReadAnswer("Phone Number: ");
    if (!answer.Typed.empty()) Assign(Settings.PhoneNumber, answer.Typed);
}

// --- the dialogue ---

void OpenDialogue() {
    // The window lies just inside the single-line box, so clearing it and writing the questions
    // leave the border and the settings above untouched.
    SetWindow(DialogueLeft, DialogueTop, DialogueRight, DialogueBottom);
    ClearScreen();
}

// y or Y is true, n or N false; every other key beeps and is not echoed.
bool YesOrNo() {
    for (;;) {
        KeyPress key = ReadKeyCode();
        if (IsCharacterKey(key, 'y') || IsCharacterKey(key, 'Y')) return true;
        if (IsCharacterKey(key, 'n') || IsCharacterKey(key, 'N')) return false;
        Beep();
    }
}

void ChangePass() {
    WriteLineBreak();
    UseScheme(Heading);
    WriteText("Press <ENTER> to accept current setting...");
    WriteLineBreak();
    UseScheme(Normal);
    // The questions follow the order of the rows in the settings box. Each answer takes effect in
    // Settings at once, before the user is asked to confirm.
    AskKey(MonitorQuestion);
    AskKey(SnowQuestion);
    AskBaudRate();
    AskKey(PhoneTypeQuestion);
    AskInitString();
    AskDialSpeed();
    AskPhoneNumber();
    AskKey(CommPortQuestion);
    AskSettingText("Name of Fund Account File (8 letter max): ", Settings.AccountFileName);
    AskSettingText("Name of Stock File (8 letter max): ", Settings.StockFileName);
    AskSettingText("Acct Number for Stock Quotes: ", Settings.QuoteAccountNumber);
    // Masked, as the box masks this value too.
    AskSettingText("Security Code for Stock Quotes: ", Settings.QuoteSecurityCode, true);
    WriteLineBreak();
}

// Change passes until the user accepts what the box shows.
void ChangeUntilAccepted() {
    for (;;) {
        ChangePass();
        // Painting the box ends with the full screen as the window, so the dialogue window has to
        // be opened again before the next question.
        PaintCurrentSettings();
        OpenDialogue();
        WriteText("Are these OK? (Y/N): ");
        bool accepted = YesOrNo();
        WriteLineBreak();
        if (accepted) return;
        ClearScreen();
    }
}

void ReadSettingsFile() {
    DosFile file;
    // A failure to open comes back as a result here, so that a missing file leads to the offer to
    // create one.
    if (OpenFile(file, SettingsFileName, sizeof(SettingsRecord), ReportFailure) != 0) {
        AskToCreateSettingsFile();
        return;
    }
    // Fills the whole structure from one record of its size. The layout of SettingsRecord is
    // therefore the file's format, and changing its fields changes how existing files are read.
    ReadRecord(file, &Settings, StopOnFailure);
    CloseFile(file, StopOnFailure);
}

}   // namespace

SetupAnswer ReadAnswer(std::string_view question, bool masked) {
    WriteText(question);
    SetupAnswer answer;
    answer.Typed = ReadLine(AnswerLength, masked);
    answer.Upper = UpperCased(answer.Typed);
    return answer;
}

bool TakesAnswer(const SetupAnswer& answer) { return !answer.Upper.empty() && answer.Upper[0] != ' '; }

void PaintCurrentSettings() {
    UseScheme(Heading);
    MoveCursor(33, 2);
    WriteText("CURRENT SETTINGS");
    UseScheme(Normal);
    DrawBox(DoubleBox, 13, 3, 69, 16);
    // Clears just the inside of the box, so a shorter value leaves no rest of the longer one
    // before it. The full window is then restored because the rows below are positioned on the
    // whole screen.
    SetWindow(14, 4, 68, 15);
    ClearScreen();
    FullScreenWindow();
    int row = FirstSettingRow;
    for (const SettingRow& setting : SettingRows) {
        UseScheme(Normal);
        MoveCursor(LabelColumn, row);
        WriteText(setting.Label);
        UseScheme(Heading);
        MoveCursor(ValueColumn, row);
        WriteText(setting.Value());
        ++row;
    }
    FullScreenWindow();
    UseScheme(Normal);
}

void RunSetupScreen(PortfolioLists& lists) {
    ReadSettingsFile();
    ClearScreen();
    PaintCurrentSettings();
    DrawBox(SingleBox, 13, 17, 69, 25);
    OpenDialogue();
    WriteText("Do you want to change them? (Y/N): ");
    if (YesOrNo()) {
        ChangeUntilAccepted();
        FullScreenWindow();
        SaveSettings();
        ClearScreen();
        LoadAll(lists);
    }
    FullScreenWindow();
    UseScheme(Normal);
    ClearScreen();
}
