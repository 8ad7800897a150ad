// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/keyboard.h"
#include "platform/serial_device.h"
#include "phone/serial_port.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "settings/settings.h"
#include "program/main_menu.h"
#include "ui/screen_kit.h"
#include "program/title_screen.h"
#include "support/e2e.h"
#include "support/screen_test.h"

namespace {

// F10 initialises the modem; the test's COM1 names no device, so nothing is sent.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessScreen();
        setenv("KALVANO_COM1", "/nonexistent/kalvano-test-modem", 1);
    }
    void TearDown() override { unsetenv("KALVANO_COM1"); }
};

void ExpectMenuPainted(uint8_t normal, uint8_t heading, uint8_t title) {
    EXPECT_EQ(RowSpan(5, 23, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
    EXPECT_EQ(RowSpan(6, 35, 10), "MAIN  MENU");
    EXPECT_EQ(RowSpan(7, 23, 36), "\xCC" + std::string(34, '\xCD') + "\xB9");
    EXPECT_EQ(RowSpan(8, 25, 25), "F1:  Get Fund Information");
    EXPECT_EQ(RowSpan(11, 25, 31), "F4:  Full List of Marendo Funds");
    EXPECT_EQ(RowSpan(14, 25, 16), "F10: Quit to DOS");
    EXPECT_EQ(RowSpan(15, 23, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
    EXPECT_EQ(Row(24), "             Enter your selection...");
    EXPECT_EQ(AttributeAt(35, 6), title);
    EXPECT_EQ(AttributeAt(25, 8), heading);
    EXPECT_EQ(AttributeAt(30, 8), normal);
    EXPECT_EQ(AttributeAt(23, 5), normal);
    EXPECT_EQ(AttributeAt(14, 24), heading);
    EXPECT_EQ(AttributeAt(1, 1), normal);   // cleared in the Normal scheme
    EXPECT_EQ(CursorColumn(), 37);
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_TRUE(Console.CursorVisible);
}

TEST_F(MainMenuTest, PaintsInTheColourPairs) {
    UseScheme(Normal);
    PaintMainMenu();
    ExpectMenuPainted(Attr(14, 1), Attr(10, 1), Attr(15, 1));
}

TEST_F(MainMenuTest, PaintsInTheMonochromePairs) {
    SetMonoDisplay(true);
    UseScheme(Normal);
    PaintMainMenu();
    ExpectMenuPainted(Attr(7, 0), Attr(15, 0), Attr(7, 0));
}

// A mark in a corner of the screen survives only when the menu is not repainted.
void Mark() {
    MoveCursor(1, 1);
    WriteChar('@');
}
bool Marked() { return ScreenChar(1, 1) == '@'; }

TEST_F(MainMenuTest, KeysBeepAndRepaintByTheRulesOfTheMenu) {
    struct Case {
        const char* Name;
        int Code;
        bool Extended;
        bool Repaints;
    };
    const Case cases[] = {
        {"letter", 'a', false, false},
        {"Enter", '\r', false, false},
        {"Esc", 0x1B, false, false},
        {"semicolon is not F1", ';', false, false},
        {"capital D is not F10", 'D', false, false},
        {"F7", KeyF7, true, true},
        {"F8", KeyF8, true, true},
        {"F9", KeyF9, true, true},
        {"Up", KeyUp, true, false},
        {"Alt-P", KeyAltP, true, false},
        {"Shift-F1", 0x54, true, false},
    };
    for (const Case& c : cases) {
        ResetHeadlessScreen();
        UseScheme(Normal);
        bool marked = false;
        PushCheck([] { Mark(); });
        if (c.Extended)
            PressKey(c.Code);
        else
            PushKeys(std::string(1, static_cast<char>(c.Code)));
        PushCheck([&] { marked = Marked(); });
        PressKey(KeyF10);
        MainMenu(Lists);
        EXPECT_EQ(BeepCount(), 1) << c.Name;
        EXPECT_EQ(marked, !c.Repaints) << c.Name;
    }
}

TEST_F(MainMenuTest, F10ClearsTheScreenAndHidesTheCursor) {
    UseScheme(Normal);
    PressKey(KeyF10);
    MainMenu(Lists);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(MainMenuTest, TitleScreenFramesTheTitleAndEndsOnAnyKey) {
    PressKey(KeyF10);
    ShowTitle();
    EXPECT_EQ(Row(1), std::string(80, '\xB2'));
    EXPECT_EQ(Row(24), std::string(80, '\xB2'));
    EXPECT_EQ(RowSpan(3, 20, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
    EXPECT_EQ(RowSpan(4, 34, 13), "K A L V A N O");
    EXPECT_EQ(RowSpan(5, 35, 13), "Version - 5.3");
    EXPECT_EQ(RowSpan(6, 20, 1), "\xC8");
    EXPECT_EQ(Row(25), "                      Strike any key to continue...");
    EXPECT_EQ(AttributeAt(34, 4), Attr(15, 1));
    EXPECT_EQ(AttributeAt(20, 3), Attr(10, 1));
    EXPECT_EQ(AttributeAt(1, 12), Attr(10, 1));
    EXPECT_EQ(PendingKeyBytes(), 0);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
    for (int row = 8; row <= 23; ++row) EXPECT_LE(Row(row).size(), 80u);
}

// The text of a title row inside the shaded frame, without its blanks.
std::string TitleText(int row) {
    std::string text = RowSpan(row, 2, 78);
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST_F(MainMenuTest, TitleInformationBlockIsCentredInItsThreeGroups) {
    Type(" ");
    ShowTitle();
    for (int row : {7, 11, 16}) EXPECT_EQ(TitleText(row), "") << row;
    for (int row : {8, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23}) {
        std::string inner = RowSpan(row, 2, 78);
        size_t first = inner.find_first_not_of(' ');
        ASSERT_NE(first, std::string::npos) << "row " << row << " is empty";
        size_t last = inner.find_last_not_of(' ');
        double middle = 2 + (first + last) / 2.0;
        EXPECT_NEAR(middle, 41, 1.5) << "row " << row << ": " << inner;
    }
}

// The terms on the title screen are those of the LICENSE file shipped beside
// the program: its copyright line word for word, and a short MIT notice.
TEST_F(MainMenuTest, TitleTermsAreTheMitNoticeOfTheLicenseFile) {
    Type(" ");
    ShowTitle();
    std::string licence = ReadSourceFile("LICENSE");
    ASSERT_EQ(licence.rfind("MIT License\n", 0), 0u);
    size_t copyright = licence.find("Copyright (c) ");
    ASSERT_NE(copyright, std::string::npos);
    EXPECT_EQ(TitleText(9), licence.substr(copyright, licence.find('\n', copyright) - copyright));
    EXPECT_NE(TitleText(10).find("MIT License"), std::string::npos) << TitleText(10);
    std::string terms;
    for (int row = 12; row <= 15; ++row) terms += TitleText(row) + " ";
    for (const char* words : {"free of charge", "copy, modify, merge, publish, distribute,", "sublicense and sell",
                              "this notice is kept in all copies", "WITHOUT WARRANTY OF ANY KIND", "LICENSE"})
        EXPECT_NE(terms.find(words), std::string::npos) << words << " not in: " << terms;
}

TEST_F(MainMenuTest, TitleScreenOnAMonochromeMonitor) {
    SetMonoDisplay(true);
    Type(" ");
    ShowTitle();
    EXPECT_EQ(AttributeAt(34, 4), Attr(7, 0));
    EXPECT_EQ(AttributeAt(1, 1), Attr(15, 0));
    EXPECT_EQ(AttributeAt(23, 25), Attr(15, 0));
}

// The menu's own work around each telephone screen: the port opened and the
// modem initialised before it, the account and transfer screens on page 1 even
// when the last visit ended on another, and the menu drawn afresh afterwards.
// COM1 is a plain file here, which takes the bytes as a port without its UART.
class MenuDispatchTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        SetDefaultSettings();
        ModemFile = Directory + "/modem.out";
        WriteFileBytes(ModemFile, "");
        setenv("KALVANO_COM1", ModemFile.c_str(), 1);
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        for (int slot = 1; slot <= 25; ++slot) {
            Assign(AccountAt(Lists.Accounts, slot).FundNumber, std::to_string(100 + slot));
            Assign(AccountAt(Lists.Accounts, slot).Description, "Fund " + std::to_string(slot));
        }
        Lists.Accounts.Count = 25;
        Lists.Stocks.Count = 0;
    }
    void TearDown() override {
        ClosePort();
        ReleaseSerialDevice();
        unsetenv("KALVANO_COM1");
        TempDirTest::TearDown();
    }
    std::string ModemFile;
};

TEST_F(MenuDispatchTest, TelephoneScreensFollowTheModemInitialisationAndStartOnPageOne) {
    const std::string init = "ATM1 S11=70;\r";
    struct Case {
        const char* Name;
        int Key;
        bool StartsOnPageOne;
        // The modem stand-in is a plain file, no port: the transfer screen says
        // so on its message line and waits for a key before its first prompt.
        bool PortMessageWaits;
    } cases[] = {
        {"F1 account screen", KeyF1, true, false},
        {"F2 transfer screen", KeyF2, true, true},
        {"F3 stock screen", KeyF3, false, false},
    };
    UseScheme(Normal);
    ListScreenState listScreen;
    for (const Case& c : cases) {
        std::string sentBefore, sentInside, firstRow, menuAfter, echoRowAfter;
        int pageInside = 0;
        PushCheck([&] {
            listScreen.CurrentPage = 2;   // where an earlier visit may have left the list
            sentBefore = ReadFileBytes(ModemFile);
        });
        PressKey(c.Key);
        PushCheck([&] {
            sentInside = ReadFileBytes(ModemFile);
            pageInside = listScreen.CurrentPage;
            firstRow = RowSpan(4, 1, 80);
        });
        if (c.PortMessageWaits) Type(" ");
        PressKey(KeyF10);
        PushCheck([&] {
            menuAfter = RowSpan(6, 35, 10);
            echoRowAfter = Row(2);
        });
        PressKey(KeyF10);
        RunMainMenu(Lists, listScreen);
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(sentInside, sentBefore + init);
        if (c.StartsOnPageOne) {
            EXPECT_EQ(pageInside, 1);
            EXPECT_NE(firstRow.find("Fund 1 "), std::string::npos) << firstRow;
        }
        EXPECT_EQ(menuAfter, "MAIN  MENU");
        EXPECT_EQ(echoRowAfter, "");   // the hang-up echo went with the cleared screen
    }
    // Each F10 at the menu initialised the modem, then hung up.
    std::string sent = ReadFileBytes(ModemFile);
    EXPECT_EQ(sent.substr(sent.size() - init.size() - 6), init + "ATH0;\r");
}

}   // namespace
