// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "phone/modem.h"
#include "support/test_lists.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"
#include "screens/transfer_screen.h"

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState Screen{&Lists};

// Sent while the fixture starts the modem, so it leads the output of a test that does not empty
// the file first.
const std::string Init = "ATM1 S11=70;\r";
// In the Hayes command set the semicolon brings the modem back to command mode after dialing, so
// further commands can follow on the open line. The carriage return makes the modem carry out the
// command.
const std::string Dial = "ATDT1-800-555-0142;\r";
const std::string Hang = "ATH0;\r";
// Keys for the telephone service go out as another dial command on the open line: "1#" becomes
// "ATDT1#;" and a carriage return.
std::string Tones(const std::string& text) { return "ATDT" + text + ";\r"; }

// Accounts on a headless screen; COM1 is a plain file that collects what the
// modem would have been sent.
class TransferTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        SetDefaultSettings();
        SetDialPrefixFromSettings();
        ClearListTable(Lists.Accounts);
        Lists.Accounts.Count = 0;
        AddAccount("012", "Growth Fund", "7305516", "1234");
        AddAccount("315", "Income Fund", "X57-680", "9876");
        AddAccount("042", "Money Market", "1112223", "5555");
        ModemFile = Directory + "/modem.out";
        WriteFileBytes(ModemFile, "");
        setenv("KALVANO_COM1", ModemFile.c_str(), 1);
        InitSerialPort();
        StartModem();
        // A plain file takes the bytes but is no port; the screen's message
        // about that (and the key it waits for) is not what these tests follow.
        TakePortFailure();
        Screen.CurrentPage = 1;
    }
    void TearDown() override {
        ClosePort();
        unsetenv("KALVANO_COM1");
        TempDirTest::TearDown();
    }
    void AddAccount(const char* fund, const char* description, const char* number, const char* code) {
        FundAccount& a = AccountAt(Lists.Accounts, ++Lists.Accounts.Count);
        Assign(a.FundNumber, fund);
        Assign(a.Description, description);
        Assign(a.AccountNumber, number);
        Assign(a.SecurityCode, code);
    }
    std::string Sent() { return ReadFileBytes(ModemFile); }
    // Looks at row 24 when the script reaches this point: the text, with the
    // words in brackets in the Prompt scheme and the rest in Normal.
    void ExpectPrompt(const std::string& marked) {
        PushCheck([marked] {
            std::string text;
            std::vector<bool> inPrompt;
            bool bracketed = false;
            for (char c : marked) {
                if (c == '[' || c == ']') {
                    bracketed = c == '[';
                    continue;
                }
                text += c;
                inPrompt.push_back(bracketed);
            }
            EXPECT_EQ(Row(24), text);
            for (size_t i = 0; i < text.size(); ++i)
                EXPECT_EQ(AttributeAt(static_cast<int>(i) + 1, 24), inPrompt[i] ? Attr(11, 1) : Attr(14, 1))
                    << marked << ", column " << i + 1;
        });
    }
    void ExpectBeeps(int count) {
        PushCheck([count] { EXPECT_EQ(BeepCount(), count); });
    }
    std::string ModemFile;
};

// These strings use the bracket notation of ExpectPrompt. SharesPrompt has no brackets and can
// therefore also be compared with the row directly.
const std::string FromPrompt = "Point to fund to transfer [FROM] then press [F2] (or [F5] for BANK-TRANSFER).";
const std::string ToPrompt = "Point to fund to transfer [TO] and press [F2], or press [F4] for NEW account";
const std::string SharesPrompt = "Enter the number of shares to transfer (\"00\" for ALL):";
const std::string CallPrompt = "         Call VOXA by pressing [F1]";
const std::string BeginPrompt = "   Wait for connection.  When VOXA asks you to begin, press [F3]";
const std::string OtherPrompt = "   When VOXA asks for other fund press [F3]";
const std::string FinalPrompt = "   When VOXA asks you to confirm the transaction press [F3/F9/F10]";
const std::string DonePrompt = "   Transaction is complete.  Press [F10]";

// Nothing happens while the keys and checks are being queued. RunTransferScreen plays them in
// order at the end, and each check sees the screen as the keys before it left it.
TEST_F(TransferTest, AnExchangeWalksThroughEveryStepAndSendsItsSequences) {
    ExpectPrompt(FromPrompt);
    PushCheck([] {
        EXPECT_EQ(RowSpan(1, 29, 16), "TRANSFER SCREEN:");
        EXPECT_EQ(AttributeAt(27, 24), Attr(11, 1));   // FROM in the Prompt scheme
        EXPECT_EQ(AttributeAt(1, 24), Attr(14, 1));
        // The two hex escapes are the arrow characters of code page 437. The second one ends at
        // the P because P is no hex digit; a letter from A to F there would become part of the
        // number.
        EXPECT_EQ(Row(25), "F1:Call F2:Select F3:Conf F4:New F5:Frm Bank \x18\x19PgUp,PgDn:Point F9:Canc F10:Quit");
        EXPECT_EQ(AttributeAt(1, 25), Attr(10, 1));
        EXPECT_EQ(AttributeAt(4, 25), Attr(14, 1));
    });
    PressKey(KeyF2);
    ExpectPrompt(ToPrompt);
    PressKey(KeyDown);
    PressKey(KeyF2);
    PushCheck([] {
        EXPECT_EQ(Row(24), SharesPrompt);
        // The prompt is 54 characters long, so after one blank the entry box covers the ten
        // columns 56 to 65.
        EXPECT_EQ(RowSpan(24, 56, 10), std::string(10, ' '));
        EXPECT_EQ(AttributeAt(56, 24), Attr(0, 5));
        EXPECT_EQ(AttributeAt(65, 24), Attr(0, 5));
        EXPECT_EQ(CursorColumn(), 56);
        EXPECT_TRUE(Console.CursorVisible);
    });
    Type("25\r");
    PushCheck([] {
        EXPECT_EQ(Row(24), "Transfer 25 Growth Fund to Income Fund (F3/F9/F10)?");
        // "25 Growth Fund" is highlighted from column 10 to 23, the "to" at column 25 is plain,
        // and "Income Fund" is highlighted again from column 28.
        EXPECT_EQ(AttributeAt(10, 24), Attr(11, 1));
        EXPECT_EQ(AttributeAt(25, 24), Attr(14, 1));
        EXPECT_EQ(AttributeAt(29, 24), Attr(11, 1));
    });
    PressKey(KeyF3);
    ExpectPrompt(CallPrompt);
    PressKey(KeyF1);
    ExpectPrompt(BeginPrompt);
    PressKey(KeyF3);
    ExpectPrompt(OtherPrompt);
    PressKey(KeyF3);
    ExpectPrompt(FinalPrompt);
    PressKey(KeyF3);
    ExpectPrompt(DonePrompt);
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    // After the dial the first sequence carries the FROM fund, its account number, the shares and
    // its security code. The second names the TO fund and account, and "1#" confirms. Leaving with
    // F10 hangs up.
    EXPECT_EQ(Sent(), Init + Dial + Tones("*4*012*7305516*25*1234#") + Tones("*315*X57-680#") + Tones("1#") + Hang);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
}

TEST_F(TransferTest, AllSharesIntoANewAccount) {
    // Two steps down from the first account reach the third, Money Market.
    PressKey(KeyDown);
    PressKey(KeyDown);
    PressKey(KeyF2);
    PressKey(KeyF4);
    PushCheck([] {
        EXPECT_EQ(Row(24), "Enter number of new fund");
        EXPECT_EQ(AttributeAt(26, 24), Attr(0, 5));
        EXPECT_EQ(AttributeAt(28, 24), Attr(0, 5));
        EXPECT_EQ(AttributeAt(29, 24), Attr(14, 1));
    });
    // The backspace removes the 2, so the box holds 3, then 1 and 5: fund 315. If it were ignored,
    // the three-character box would fill up with 321.
    Type("32\b15\r");
    Type("00\r");
    ExpectPrompt("Transfer [ALL Money Market] to [NEW 315] (F3/F9/F10)?");
    PressKey(KeyF3);
    PressKey(KeyF1);
    PressKey(KeyF3);
    PressKey(KeyF3);
    PressKey(KeyF3);
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    // For a new account the second sequence has 6 and an empty last part where an existing one has
    // its account number. "ALL" is sent as 00.
    EXPECT_EQ(Sent(), Init + Dial + Tones("*4*042*1112223*00*5555#") + Tones("*315*6*#") + Tones("1#") + Hang);
}

TEST_F(TransferTest, ABankPurchaseHasNoOtherFundStep) {
    PressKey(KeyF5);
    ExpectPrompt(ToPrompt);
    PressKey(KeyF4);   // a purchase needs an existing account
    ExpectBeeps(1);
    PressKey(KeyDown);
    PressKey(KeyF2);
    PushCheck([] {
        EXPECT_EQ(Row(24), "Enter amount of purchase:");
        // The prompt has 25 characters, so after one blank the box starts at column 27.
        EXPECT_EQ(CursorColumn(), 27);
    });
    Type("1000\r");
    ExpectPrompt("Transfer [$1000 from BANK] to [Income Fund] (F3/F9/F10)?");
    PressKey(KeyF3);
    PressKey(KeyF1);
    PressKey(KeyF3);
    // The prompt for the other fund is skipped because the single purchase sequence already holds
    // the fund, its account number, the amount and the code.
    ExpectPrompt(FinalPrompt);
    PressKey(KeyF3);
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    EXPECT_EQ(Sent(), Init + Dial + Tones("*5*315*X57-680*1000*9876#") + Tones("1#") + Hang);
}

// Every character of the amount is dialled: one the telephone has no key for
// would make the service hear another amount.
TEST_F(TransferTest, APurchaseAmountIsDigitsOnly) {
    PressKey(KeyF5);
    PressKey(KeyF2);
    // Each refused amount must beep once and leave the prompt alone on the row, with the box
    // emptied for the next try. Eight entries give the eight beeps counted below.
    for (const char* bad : {"100.50\r", "1,000\r", "+100\r", "-5\r", " 100\r", "100 \r", "ten\r", "\r"}) {
        Type(bad);
        PushCheck([bad] { EXPECT_EQ(Row(24), "Enter amount of purchase:") << bad; });
    }
    Type("10050\r");
    ExpectPrompt("Transfer [$10050 from BANK] to [Growth Fund] (F3/F9/F10)?");
    PushCheck([] { EXPECT_EQ(BeepCount(), 8); });
    PressKey(KeyF3);
    PressKey(KeyF1);
    PressKey(KeyF3);
    // Leaving at the final prompt hangs up without confirming, so the expected output has no "1#".
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    EXPECT_EQ(Sent(), Init + Dial + Tones("*5*012*7305516*10050*1234#") + Hang);
}

TEST_F(TransferTest, SharesAndFundNumbersMustBeWholeNumbers) {
    PressKey(KeyF2);
    PressKey(KeyF4);
    // Four refused fund numbers here and four refused share counts below make the eight beeps. The
    // surplus characters of the two overlong entries are dropped without a beep.
    for (const char* bad : {"\r", "ab\r", "   \r", "1.5\r"}) {
        Type(bad);
        ExpectPrompt("Enter number of new fund");
    }
    Type("1234\r");   // the box takes three characters: 123
    for (const char* bad : {"\r", "12.5\r", "ten\r", "5 \r"}) {
        Type(bad);
        ExpectPrompt(SharesPrompt);
    }
    Type("12345678901\r");   // the box takes ten characters
    ExpectPrompt("Transfer [1234567890 Growth Fund] to [NEW 123] (F3/F9/F10)?");
    PushCheck([] { EXPECT_EQ(BeepCount(), 8); });
    PressKey(KeyF10);
    RunTransferScreen(Screen);
}

TEST_F(TransferTest, KeysAStepDoesNotTakeBeep) {
    // None of these five keys has a meaning at the FROM step, so each one beeps and the prompt
    // stays.
    Type("x");
    PressKey(KeyF3);
    PressKey(KeyF1);
    PressKey(KeyF4);
    PressKey(KeyHome);
    ExpectBeeps(5);
    PressKey(KeyF2);
    PressKey(KeyF5);   // only at the FROM step
    ExpectBeeps(6);
    PressKey(KeyF2);   // the same account as FROM and TO is taken
    Type("7\r");
    ExpectPrompt("Transfer [7 Growth Fund] to [Growth Fund] (F3/F9/F10)?");
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    // F10 hangs up even though nothing was dialed.
    EXPECT_EQ(Sent(), Init + Hang);
}

TEST_F(TransferTest, F9BeforeTheCallRestartsWithoutSending) {
    PressKey(KeyF2);
    PressKey(KeyF9);   // at the TO step
    ExpectPrompt(FromPrompt);
    // The second round goes through the bank purchase, so F9 must also forget that choice: the
    // round after it is an ordinary exchange again.
    PressKey(KeyF5);
    PressKey(KeyF2);
    Type("50\r");
    PressKey(KeyF9);   // at the confirmation
    ExpectPrompt(FromPrompt);
    PressKey(KeyF2);
    PressKey(KeyF2);
    Type("1\r");
    PressKey(KeyF3);
    PressKey(KeyF9);   // at the call step
    ExpectPrompt(FromPrompt);
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    // The single hang-up comes from F10 at the end. F9 sends nothing as long as the service has
    // not been called.
    EXPECT_EQ(Sent(), Init + Hang);
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(TransferTest, F9OnTheTelephoneCancelsThereAndHangsUp) {
    struct Case {
        int F3Presses;   // after the dial, before F9
        std::string Cancel;
    };
    // Without F3 the cancel falls at the begin prompt, after one at the other-fund prompt, and
    // after two at the final prompt. The first two send "*88#", while at the final prompt the
    // answer is "0#".
    const Case cases[] = {{0, "*88#"}, {1, "*88#"}, {2, "0#"}};
    for (const Case& c : cases) {
        // The screen runs three times within this test, so the output and the sound log are
        // emptied first. A pause or sequence from an earlier round would otherwise count for this
        // one.
        WriteFileBytes(ModemFile, "");
        ClearSoundLog();
        PressKey(KeyF2);
        PressKey(KeyF2);
        Type("3\r");
        PressKey(KeyF3);
        PressKey(KeyF1);
        for (int i = 0; i < c.F3Presses; ++i) PressKey(KeyF3);
        PressKey(KeyF9);
        ExpectPrompt(FromPrompt);
        PressKey(KeyF10);
        RunTransferScreen(Screen);
        std::string sent = Sent();
        // F9 sends the cancel sequence and hangs up, then F10 hangs up once more. For "*88#" that
        // is a tail of 10 + 2 x 6 = 22 characters.
        EXPECT_EQ(sent.substr(sent.size() - Tones(c.Cancel).size() - 2 * Hang.size()), Tones(c.Cancel) + Hang + Hang)
            << c.F3Presses;
        bool paused = false;
        for (const SoundEvent& e : SoundLog())
            if (e.Kind == SoundKind::Pause && e.Value == 4000) paused = true;
        EXPECT_TRUE(paused) << c.F3Presses;
    }
}

TEST_F(TransferTest, AtTheLastPromptF3ConfirmsAgainAndLeavesWithoutHangingUp) {
    PressKey(KeyF2);
    PressKey(KeyF2);
    Type("3\r");
    PressKey(KeyF3);
    PressKey(KeyF1);
    for (int i = 0; i < 3; ++i) PressKey(KeyF3);
    // The fourth F3 is pressed when the transaction is already reported complete. It sends the
    // confirmation a second time and ends the screen, so no F10 follows.
    PressKey(KeyF3);
    RunTransferScreen(Screen);
    std::string sent = Sent();
    // Comparing the very end of the output also shows that no hang-up came after the second
    // confirmation.
    EXPECT_EQ(sent.substr(sent.size() - 2 * Tones("1#").size()), Tones("1#") + Tones("1#"));
}

TEST_F(TransferTest, F2OnAnEmptyListBeepsAndTheScreenSavesNothing) {
    ClearListTable(Lists.Accounts);
    Lists.Accounts.Count = 0;
    PressKey(KeyF2);
    PressKey(KeyDown);
    ExpectBeeps(2);
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    EXPECT_EQ(Row(4).substr(9), "NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.");
    EXPECT_FALSE(std::ifstream("MAIN.ACT").good());
}

TEST_F(TransferTest, ALongConfirmationRunsOnWithoutScrollingAndTheNextPromptRestoresTheLegend) {
    Assign(AccountAt(Lists.Accounts, 1).Description, std::string(23, 'F'));
    Assign(AccountAt(Lists.Accounts, 2).Description, std::string(23, 'T'));
    PressKey(KeyF2);
    PressKey(KeyDown);
    PressKey(KeyF2);
    Type("1234567890\r");
    PushCheck([] {
        const std::string full =
            "Transfer 1234567890 " + std::string(23, 'F') + " to " + std::string(23, 'T') + " (F3/F9/F10)?";
        EXPECT_EQ(Row(24), full.substr(0, 80));
        EXPECT_EQ(RowSpan(25, 1, 3), full.substr(80));
        EXPECT_EQ(RowSpan(1, 29, 16), "TRANSFER SCREEN:");
    });
    PressKey(KeyF3);
    ExpectPrompt(CallPrompt);
    PushCheck([] {   // the legend, with its F1, is whole again for the call
        EXPECT_EQ(Row(25), "F1:Call F2:Select F3:Conf F4:New F5:Frm Bank \x18\x19PgUp,PgDn:Point F9:Canc F10:Quit");
        EXPECT_EQ(AttributeAt(1, 25), Attr(10, 1));
    });
    PressKey(KeyF10);
    RunTransferScreen(Screen);
}

}   // namespace

namespace {

// Descriptions from a damaged account file: their control bytes act on the
// prompt rows as on a window of their own, and the list above never moves.
TEST_F(TransferTest, ControlBytesOfADescriptionStayOnThePromptRows) {
    const std::string legend = "F1:Call F2:Select F3:Conf F4:New F5:Frm Bank \x18\x19PgUp,PgDn:Point F9:Canc F10:Quit";
    const struct {
        const char* Name;
        std::string From, To;
        std::string Row24, Row25;
        int Bells;
    } cases[] = {
        {"line feeds scroll only the prompt rows", "Growth\n\nFund", "Income Fund", legend,
         std::string(17, ' ') + "Fund to Income Fund (F3/F9/F10)?", 0},
        {"backspaces stop at column 1", std::string(14, '\b') + "Growth", "Income Fund",
         "Growth to Income Fund (F3/F9/F10)?", legend, 0},
        {"a carriage return goes to column 1", "Growth Fund", "Income\rFund", "Fund (F3/F9/F10)? Fund to Income",
         legend, 0},
        {"a bell rings and writes nothing", "Growth\aFund", "Income Fund",
         "Transfer 5 GrowthFund to Income Fund (F3/F9/F10)?", legend, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Assign(AccountAt(Lists.Accounts, 1).Description, c.From);
        Assign(AccountAt(Lists.Accounts, 2).Description, c.To);
        ClearSoundLog();
        auto list = std::make_shared<std::vector<std::string>>();
        PressKey(KeyF2);
        PressKey(KeyDown);
        PressKey(KeyF2);
        PushCheck([list] {
            for (int row = 1; row <= 23; ++row) list->push_back(ScreenRowText(row));
        });
        Type("5\r");
        PushCheck([&c, list] {
            EXPECT_EQ(Row(24), c.Row24);
            EXPECT_EQ(Row(25), c.Row25);
            for (int row = 1; row <= 23; ++row) EXPECT_EQ(ScreenRowText(row), (*list)[row - 1]) << "row " << row;
            EXPECT_EQ(CountTones(ConsoleBellHertz), c.Bells);
        });
        PressKey(KeyF9);
        ExpectPrompt(FromPrompt);
        PushCheck([legend] { EXPECT_EQ(Row(25), legend); });
        PressKey(KeyF10);
        RunTransferScreen(Screen);
        EXPECT_EQ(BeepCount(), 0);
    }
}

TEST_F(TransferTest, AltPPrintsTheAccountsAndBringsThePromptBack) {
    PressKey(KeyF2);
    PressKey(KeyAltP);
    // "F" picks printing to a file, and the name typed next gets the extension .prn.
    Type("F");
    Type("moves\r");
    // The screen returns to the TO step with the FROM fund still selected, so the next F2
    // completes the pair.
    ExpectPrompt(ToPrompt);
    PushCheck([] {
        EXPECT_EQ(RowSpan(1, 29, 16), "TRANSFER SCREEN:");
        EXPECT_EQ(AttributeAt(27, 24), Attr(11, 1));
        EXPECT_EQ(RowSpan(25, 1, 3), "F1:");
    });
    PressKey(KeyF2);
    Type("1\r");
    ExpectPrompt("Transfer [1 Growth Fund] to [Growth Fund] (F3/F9/F10)?");
    PressKey(KeyF10);
    RunTransferScreen(Screen);
    const std::string report = ReadFileBytes("moves.prn");
    EXPECT_NE(report.find("ACCOUNT: MAIN\r\n"), std::string::npos);
    EXPECT_NE(report.find("Growth Fund"), std::string::npos);
    EXPECT_EQ(report.find("1234"), std::string::npos);   // the security codes stay hidden
}

}   // namespace
