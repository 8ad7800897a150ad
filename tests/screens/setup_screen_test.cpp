// SPDX-License-Identifier: MIT
#include "screens/setup_screen.h"
#include "support/test_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/fund_names.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "state/load_all.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"

namespace {

// Screen rows count from 1 to 25. The yes/no questions appear on this row; when a change pass
// starts over, this row stays blank, the hint goes one row below it and the first question two
// rows below.
constexpr int DialogueTop = 18;
constexpr char Hint[] = "Press <ENTER> to accept current setting...";

// Copies the whole record as raw memory, sizeof record bytes, so a comparison also covers length
// bytes and whatever lies behind the end of each text. It works as an expected file content
// because the settings file holds the same image of the record.
std::string RecordBytes(const SettingsRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The defaults at 300 baud, with bytes behind the texts that are not zero, so
// a question that rewrites a field it should leave alone shows in the file.
SettingsRecord StartingRecord() {
    // This overwrites the global Settings as a side effect. Callers that compare Settings
    // afterwards must take their starting record before the screen runs.
    SetDefaultSettings();
    SettingsRecord record = Settings;
    // The field holds a choice and not a speed: 0 is shown as 300 and 1 as 1200. The defaults have
    // 1200, so starting from 0 makes an answer of 1200 a visible change.
    record.BaudRate = 0;
    // The default "M1" occupies the first two characters, so 14 bytes from offset 2 fill the text
    // up to its sixteenth. In the same way "MAIN" occupies four characters and the next line fills
    // the remaining four of eight.
    std::memset(record.InitString.Chars + 2, 0xEE, 14);
    std::memset(record.AccountFileName.Chars + 4, 0xEE, 4);
    return record;
}

// A folder that LoadAll can load without a question: the settings, the fund
// names, and blank account and stock files under every name the tests give.
class SetupScreenTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        WriteFileBytes(FundNamesFileName, "One fund\r\n");
        SettingsRecord start = StartingRecord();
        WriteFileBytes(SettingsFileName, RecordBytes(start));
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        SaveList(Lists.Accounts);
        SaveList(Lists.Stocks);
        for (const char* name : {"MYFUNDS", "PORTFOLI"})
            WriteFileBytes(std::string(name) + ".ACT", ReadFileBytes("MAIN.ACT"));
        WriteFileBytes("MYSTOCKS.STK", ReadFileBytes("STOCKS.STK"));
        Settings = SettingsRecord{};
    }
    void TearDown() override {
        ReleaseFundNames();
        TempDirTest::TearDown();
    }
};

// The order is the order in which the screen asks. PassKeys walks it from the start, and CodeQ
// doubles as the number of questions before the last one, so a new question has to go in at its
// true position, with its entry in OneKey.
enum Question {
    MonitorQ,
    SnowQ,
    BaudQ,
    ToneQ,
    InitQ,
    DialQ,
    PhoneQ,
    PortQ,
    AccountFileQ,
    StockFileQ,
    QuoteAccountQ,
    CodeQ,
    QuestionCount
};
// True marks a question answered by a single key without Enter. A wrong entry would put a surplus
// Enter into the script, or leave one out, and shift the answers that follow to the wrong
// questions.
constexpr bool OneKey[QuestionCount] = {true, true, false, true, false, false, false, true, false, false, false, false};

// The keys of one change pass: Enter at every question but the given one.
std::string PassKeys(Question asked, const std::string& answer) {
    // For BaudQ and "1200" the result is two Enters, "1200" with its own Enter, then nine more
    // Enters. The answer at a one-key question goes in without Enter, so MonitorQ with "\r" gives
    // twelve plain Enters.
    std::string keys;
    for (int q = 0; q < QuestionCount; ++q) {
        if (q == asked)
            keys += OneKey[q] ? answer : answer + "\r";
        else
            keys += "\r";
    }
    return keys;
}

// An extended key arrives as a zero byte followed by its scan code. The zero is built with the
// counting constructor because a literal starting with it would convert to an empty string. Scan
// code 0x2E gives the two bytes 00 2E.
std::string ExtendedKeyBytes(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// One answer to one question. Expect edits a copy of the starting record into what the settings
// file must hold after the pass is confirmed.
struct AnswerCase {
    const char* Name;
    Question Asked;
    std::string Answer;
    std::function<void(SettingsRecord&)> Expect;   // empty: nothing changes
};

// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of its raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.Name; }

// The dialing speed cases fix the range at 50 to 255 and require the check to come before the
// number is narrowed to a byte: -206 would wrap to 50 and pass. A leading blank is accepted before
// a number, a trailing one is not. Texts that are too long are cut and kept, while refused answers
// leave the old setting in place and the pass goes on to the next question.
const AnswerCase AnswerCases[] = {
    {"EnterEverywhere", MonitorQ, "\r", {}},
    {"ColourMonitor", MonitorQ, "c", [](SettingsRecord& r) { r.MonitorType = 1; }},
    {"OtherMonitorKey", MonitorQ, "x", {}},
    {"FunctionKeyAtOneKeyQuestion", MonitorQ, ExtendedKeyBytes(0x2E) /* Alt-C */, {}},
    {"SnowYes", SnowQ, "Y", [](SettingsRecord& r) { r.EliminateSnow = 1; }},
    {"Baud1200", BaudQ, "1200", [](SettingsRecord& r) { r.BaudRate = 1; }},
    {"Baud1200WithBlank", BaudQ, "1200 ", {}},
    {"BaudWithComma", BaudQ, "1,200", {}},
    {"Baud2400", BaudQ, "2400", {}},
    {"PulseDialer", ToneQ, "p", [](SettingsRecord& r) { r.PhoneType = 1; }},
    {"InitLeadingBlankKept", InitQ, " m1", [](SettingsRecord& r) { Assign(r.InitString, " M1"); }},
    {"InitCutToSixteen", InitQ, "at&f1e0v1x4q0s0=0",
     [](SettingsRecord& r) { Assign(r.InitString, "AT&F1E0V1X4Q0S0="); }},
    {"Dial49", DialQ, "49", {}},
    {"Dial256", DialQ, "256", {}},
    {"Dial300", DialQ, "300", {}},
    {"DialMinus206", DialQ, "-206", {}},
    {"DialSevenAndLetterO", DialQ, "7O", {}},
    {"DialTrailingBlank", DialQ, "100 ", {}},
    {"DialHugeNumber", DialQ, "99999999999999999999", {}},
    {"DialLeadingBlank", DialQ, " 100", [](SettingsRecord& r) { r.DialSpeed = 100; }},
    {"Dial50", DialQ, "50", [](SettingsRecord& r) { r.DialSpeed = 50; }},
    {"Dial255", DialQ, "255", [](SettingsRecord& r) { r.DialSpeed = 255; }},
    {"PhoneAsTyped", PhoneQ, " (800) 555-0199 ext 7",
     [](SettingsRecord& r) { Assign(r.PhoneNumber, " (800) 555-0199 ext 7"); }},
    {"PhoneLineCutToTwentyThree", PhoneQ, "123456789012345678901234567",
     [](SettingsRecord& r) { Assign(r.PhoneNumber, "12345678901234567890123"); }},
    {"Port3", PortQ, "3", [](SettingsRecord& r) { r.CommPort = 3; }},
    {"Port5", PortQ, "5", {}},
    {"AccountFileUpperCased", AccountFileQ, "myfunds", [](SettingsRecord& r) { Assign(r.AccountFileName, "MYFUNDS"); }},
    {"AccountFileLeadingBlank", AccountFileQ, " myfunds", {}},
    {"AccountFileCutToEight", AccountFileQ, "portfolio",
     [](SettingsRecord& r) { Assign(r.AccountFileName, "PORTFOLI"); }},
    {"QuoteAccountCutToTen", QuoteAccountQ, "12345678901234",
     [](SettingsRecord& r) { Assign(r.QuoteAccountNumber, "1234567890"); }},
    {"SecurityCodeCutToFour", CodeQ, "abcdef", [](SettingsRecord& r) { Assign(r.QuoteSecurityCode, "ABCD"); }},
};

class SetupAnswerTest : public SetupScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SetupAnswerTest, ConfirmedPassSavesExactlyTheAcceptedAnswerAndReloads) {
    const AnswerCase& c = GetParam();
    SettingsRecord expected = StartingRecord();
    if (c.Expect) c.Expect(expected);
    Type("y");
    Type(PassKeys(c.Asked, c.Answer));
    Type("y");
    RunSetupScreen(Lists);
    EXPECT_EQ(ReadFileBytes(SettingsFileName), RecordBytes(expected));
    EXPECT_EQ(RecordBytes(Settings), RecordBytes(expected)) << "LoadAll read the saved record back";
    EXPECT_EQ(ScreenKit().MonoDisplay, expected.MonitorType == 0);
    EXPECT_EQ(PendingKeyBytes(), 0);
}

// GoogleTest builds test names from these strings, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, SetupAnswerTest, ::testing::ValuesIn(AnswerCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SetupScreenTest, PaintsLabelsAndValuesInTheBoxWithTheCodeMasked) {
    SettingsRecord shown = StartingRecord();
    shown.MonitorType = 1;
    shown.EliminateSnow = 1;
    shown.PhoneType = 1;
    shown.CommPort = 4;
    shown.DialSpeed = 255;
    WriteFileBytes(SettingsFileName, RecordBytes(shown));
    PushCheck([] {
        EXPECT_EQ(RowSpan(2, 33, 16), "CURRENT SETTINGS");
        EXPECT_EQ(AttributeAt(33, 2), Attr(10, 1));
        EXPECT_EQ(ScreenChar(13, 3), 0xC9);
        EXPECT_EQ(ScreenChar(69, 16), 0xBC);
        EXPECT_EQ(ScreenChar(13, 17), 0xDA);
        EXPECT_EQ(ScreenChar(69, 25), 0xD9);
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"Monitor type ", "Color"},
            {"Eliminate Screen Snow ", "YES"},
            {"Baudrate ", "300"},
            {"Phone Type ", "Pulse Dialer"},
            {"Initialization String ", "M1"},
            {"Dialing speed (mSec) ", "255"},
            {"Phone Number ", "1-800-555-0142"},
            {"Communications Port ", "4"},
            {"Fund Account Filename ", "MAIN"},
            {"Stock Filename ", "STOCKS"},
            {"Acct Number for Stock Quotes ", "123456789"},
            {"Security code for Stock Quotes ", "****"},
        };
        for (size_t i = 0; i < rows.size(); ++i) {
            int row = 4 + static_cast<int>(i);
            SCOPED_TRACE("row " + std::to_string(row));
            std::string expected = std::string(1, '\xBA') + " " + rows[i].first;
            expected.resize(35, ' ');
            expected += rows[i].second;
            EXPECT_EQ(RowSpan(row, 13, static_cast<int>(expected.size())), expected);
            EXPECT_EQ(AttributeAt(15, row), Attr(14, 1));
            EXPECT_EQ(AttributeAt(48, row), Attr(10, 1));
        }
        EXPECT_EQ(RowSpan(DialogueTop, 14, 35), "Do you want to change them? (Y/N): ");
        EXPECT_EQ(Row(15).find("7316"), std::string::npos);
    });
    Type("n");
    RunSetupScreen(Lists);
}

TEST_F(SetupScreenTest, DamagedChoiceBytesShowNoValue) {
    SettingsRecord damaged = StartingRecord();
    damaged.MonitorType = 7;
    damaged.BaudRate = 2;
    damaged.CommPort = 9;
    // Set in memory and painted directly, so neither a file nor a key takes part. Each of the
    // three bytes lies outside its choices: 0 and 1 for monitor and baud rate, 1 to 4 for the
    // port.
    Settings = damaged;
    PaintCurrentSettings();
    EXPECT_EQ(RowSpan(4, 48, 5), "     ");
    EXPECT_EQ(RowSpan(6, 48, 4), "    ");
    EXPECT_EQ(RowSpan(11, 48, 2), "  ");
}

TEST_F(SetupScreenTest, NoAtTheFirstQuestionWritesAndReloadsNothing) {
    std::string before = ReadFileBytes(SettingsFileName);
    AccountAt(Lists.Accounts, 1).FundNumber.Length = 2;   // a change LoadAll would wipe out
    Type("x");
    PressKey(KeyF1);
    Type("N");
    RunSetupScreen(Lists);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_EQ(ReadFileBytes(SettingsFileName), before);
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).FundNumber.Length, 2);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
}

TEST_F(SetupScreenTest, NoAtAreTheseOkStartsAgainWithTheFirstRowEmpty) {
    Type("y");
    Type(PassKeys(AccountFileQ, "myfunds"));
    PushCheck([] {
        EXPECT_EQ(RowSpan(DialogueTop, 14, 21), "Are these OK? (Y/N): ");
        EXPECT_EQ(RowSpan(12, 48, 8), "MYFUNDS ");
    });
    Type("z");   // beeps, is not echoed
    Type("n");
    PushCheck([] {
        EXPECT_EQ(BeepCount(), 1);
        EXPECT_EQ(RowSpan(DialogueTop, 14, 55), std::string(55, ' '));
        EXPECT_EQ(RowSpan(DialogueTop + 1, 14, 42), Hint);
        EXPECT_EQ(AttributeAt(14, DialogueTop + 1), Attr(10, 1));
        EXPECT_EQ(RowSpan(DialogueTop + 2, 14, 35), "Monochrome or Color Monitor (M/C): ");
    });
    Type(PassKeys(StockFileQ, "mystocks"));
    Type("Y");
    RunSetupScreen(Lists);
    SettingsRecord expected = StartingRecord();
    Assign(expected.AccountFileName, "MYFUNDS");
    Assign(expected.StockFileName, "MYSTOCKS");
    EXPECT_EQ(ReadFileBytes(SettingsFileName), RecordBytes(expected));
}

TEST_F(SetupScreenTest, SecurityCodeIsEchoedAsAsterisksOnTheScrolledLastRow) {
    Type("y");
    Type(std::string(CodeQ, '\r'));
    Type("9876");
    PushCheck([] {
        EXPECT_EQ(RowSpan(24, 14, 36), "Security Code for Stock Quotes: ****");
        EXPECT_EQ(RowSpan(23, 14, 31), "Acct Number for Stock Quotes:  ");
        EXPECT_EQ(RowSpan(22, 14, 35), "Name of Stock File (8 letter max): ");
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row).find("9876"), std::string::npos) << "row " << row;
    });
    Type("\r");
    PushCheck([] { EXPECT_EQ(RowSpan(15, 48, 5), "**** "); });
    Type("y");
    RunSetupScreen(Lists);
    SettingsRecord expected = StartingRecord();
    Assign(expected.QuoteSecurityCode, "9876");
    EXPECT_EQ(ReadFileBytes(SettingsFileName), RecordBytes(expected));
}

TEST_F(SetupScreenTest, MissingSettingsFileIsCreatedWithTheDefaultsShown) {
    std::remove(SettingsFileName);
    Type("Y\r");
    PushCheck([] { EXPECT_EQ(RowSpan(6, 48, 4), "1200"); });
    Type("n");
    RunSetupScreen(Lists);
    SetDefaultSettings();
    EXPECT_EQ(ReadFileBytes(SettingsFileName), RecordBytes(Settings));
}

}   // namespace
