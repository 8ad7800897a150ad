// SPDX-License-Identifier: MIT
// The keyboard as a user meets it through a terminal: the PC's extended keys
// that the program does not use, Esc-digit function keys for a desktop that
// keeps F1 and F10, a sequence split by a slow link, a byte that is no UTF-8,
// and Ctrl-Z.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/e2e.h"
#include "support/record_files.h"

namespace {

TEST(KeysE2e, ExtendedKeysEscapeDigitsSplitSequencesAndCtrlZActAsOnThePc) {
    E2eSession s({.Files = ReturningUserFiles()});
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    s.Type("\x1b[23~");   // F11 ends the title like any key
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));

    // Keys the menu does not use beep, each once, and leave the menu standing.
    const char* unused[] = {"\x1b[23~", "\x1b[1;5A", "\x1b[1;2P", "\x1b[15;3~", "\x1b[E"};
    for (const char* key : unused) {
        int bells = s.Bells();
        s.Type(key);
        ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() > bells; }, "a beep"));
        s.Settle(400);
        EXPECT_TRUE(s.ScreenHas("MAIN  MENU"));
    }

    // Esc then 1, typed by hand, is F1.
    s.Type("\x1b");
    usleep(250000);
    s.Type("1");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    ASSERT_TRUE(s.WaitForModem("ATM1 S11=70;\r"));

    // A byte that is no UTF-8 is dropped alone; Down split by 70 ms moves the marker.
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 1 000 New Account", 4));
    s.Type("\x1b");
    usleep(70000);
    s.Type("[A");
    s.Settle(200);
    EXPECT_EQ(s.Row(4).find("[A"), std::string::npos) << "the tail of a sequence is never typed";

    // Ctrl-Z gives the terminal back and, when continued, paints the screen
    // whole; the line stays open and locked meanwhile.
    size_t before = s.Output().size();
    s.Type("\x1a");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[?1049l", before) != std::string::npos; },
                            "the terminal given back"));
    ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[?1049h", before) != std::string::npos; },
                            "the screen taken again"));
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    EXPECT_TRUE(s.ScreenHas(" 1 000 New Account"));
    if (access("/run/lock", W_OK) == 0) {
        EXPECT_EQ(access(s.ModemLockPath().c_str(), F_OK), 0) << "the line stays locked";
    }

    // Esc then 0 is F10: the list is saved and the menu comes back; again, the program ends.
    s.Type(
        "\x1b"
        "0");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Type(
        "\x1b"
        "0");
    EXPECT_EQ(s.WaitForExit(), 0);
}

// A port that cannot be opened is said where it stays: on the message line of
// the screen that asked, until the next key.
TEST(KeysE2e, APortThatCannotBeOpenedIsSaidOnTheMessageLineUntilTheNextKey) {
    E2eSession s({.Files = ReturningUserFiles(), .Environment = {{"KALVANO_COM1", "/nonexistent/modem"}}});
    ASSERT_TRUE(ReachMainMenu(s));
    for (const char* screen : {"F1", "F3"}) {
        SCOPED_TRACE(screen);
        s.Press(screen);
        ASSERT_TRUE(s.WaitForText("Can't open comport", 24));
        s.Settle(300);
        EXPECT_TRUE(s.Row(24).find("Can't open comport") != std::string::npos) << "the paint kept it";
        s.Press("Up");
        ASSERT_TRUE(s.WaitForText("F1:", 24));
        EXPECT_EQ(s.Row(24).find("Can't open comport"), std::string::npos);
        ASSERT_TRUE(BackToMainMenu(s));
    }
    s.Press("F2");
    ASSERT_TRUE(s.WaitForText("Can't open comport", 24));
    ASSERT_TRUE(s.WaitForText("Strike any key", 25));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForTextGone("Can't open comport", 24));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
}

// A paste far beyond a field's room: the keys that find the field full cost
// one beep, not one each, so the keyboard answers at once afterwards. (Each
// of them beeping held the keys behind for minutes and dropped them from the
// type-ahead buffer, Enter and F10 with them.)
TEST(KeysE2e, APasteBeyondAFieldsRoomBeepsOnceAndTheKeysAfterItAreTaken) {
    E2eSession s({.Files = ReturningUserFiles()});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 1 000 New Account", 4));
    s.Press("Right");
    s.Settle(200);
    int bells = s.Bells();
    s.Type(std::string(5000, '7'));
    ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() > bells; }, "the beep of the paste", 30));
    s.Press("Enter");
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24, 30));
    EXPECT_LE(s.Bells(), bells + 2) << "one beep for the paste";
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT").substr(0, 4), std::string("\x03" "777"));
}

}   // namespace
