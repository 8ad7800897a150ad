// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"

namespace {

// Drives the screen kit against the console model, then reads back what it left there: characters,
// attributes, cursor position and logged sounds. SetUp runs before each test, so each starts on a
// reset screen in colour and in Normal's attribute where it sets no other.
class ScreenKitTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadlessScreen(); }
};

TEST_F(ScreenKitTest, SchemesPickTheColourOrTheMonochromePair) {
    struct Case {
        ColourScheme Scheme;
        uint8_t Colour;
        uint8_t Mono;
    };
    const Case cases[] = {
        {Normal, Attr(14, 1), Attr(7, 0)},  {Highlight, Attr(0, 5), Attr(0, 7)}, {Heading, Attr(10, 1), Attr(15, 0)},
        {Prompt, Attr(11, 1), Attr(15, 7)}, {Title, Attr(15, 1), Attr(7, 0)},
    };
    for (const Case& c : cases) {
        SetMonoDisplay(false);
        UseScheme(c.Scheme);
        EXPECT_EQ(Console.Attribute, c.Colour) << c.Scheme;
        SetMonoDisplay(true);
        UseScheme(c.Scheme);
        EXPECT_EQ(Console.Attribute, c.Mono) << c.Scheme;
    }
}

TEST_F(ScreenKitTest, ReadKeyCodeTellsAFunctionKeyFromASemicolon) {
    PressKey(KeyF1);
    Type(";");
    KeyPress function = ReadKeyCode();
    EXPECT_EQ(function.Code, 0x3B);
    EXPECT_TRUE(function.Extended);
    KeyPress semicolon = ReadKeyCode();
    EXPECT_EQ(semicolon.Code, 0x3B);
    EXPECT_FALSE(semicolon.Extended);
}

TEST_F(ScreenKitTest, ShowMessageCutsAt80AndLeavesTheCursorAfterTheText) {
    // The 80 letters fill row 24 and carry the cursor to column 1 of row 25, where uncut text
    // would go on.
    ShowMessage(std::string(80, 'a') + "overflow");
    EXPECT_EQ(Row(24), std::string(80, 'a'));
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(AttributeAt(80, 24), Attr(10, 1));
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
}

TEST_F(ScreenKitTest, AnEmptyMessageClearsRow24InNormal) {
    MoveCursor(1, 24);
    WriteText("old text");
    ShowMessage("");
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(AttributeAt(1, 24), Attr(14, 1));
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 24);
}

TEST_F(ScreenKitTest, WaitAnyKeyConsumesAWholeExtendedKey) {
    PressKey(KeyF1);
    Type("x");
    WaitAnyKey();
    EXPECT_EQ(Row(25), "                      Strike any key to continue...");
    EXPECT_EQ(AttributeAt(23, 25), Attr(10, 1));
    EXPECT_EQ(CursorColumn(), 53);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
    KeyPress x = ReadKeyCode();
    EXPECT_EQ(x.Code, 'x');
    EXPECT_FALSE(x.Extended);
}

TEST_F(ScreenKitTest, ANarrowBoxHasOnlyCornersAndSides) {
    // The box spans columns 5 to 6 and the checks read columns 4 to 7, so the blanks show that
    // nothing is drawn outside it.
    DrawBox(SingleBox, 5, 2, 6, 4);
    EXPECT_EQ(RowSpan(2, 4, 4), " \xDA\xBF ");
    EXPECT_EQ(RowSpan(3, 4, 4), " \xB3\xB3 ");
    EXPECT_EQ(RowSpan(4, 4, 4), " \xC0\xD9 ");
}

TEST_F(ScreenKitTest, TheDoubleBoxLeavesItsInsideAlone) {
    // Written before the box, so a box that filled its inside would wipe it.
    MoveCursor(3, 3);
    WriteText("in");
    DrawBox(DoubleBox, 1, 1, 10, 5);
    EXPECT_EQ(RowSpan(1, 1, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
    EXPECT_EQ(RowSpan(3, 1, 10), "\xBA in     \xBA");
    EXPECT_EQ(RowSpan(5, 1, 10), "\xC8" + std::string(8, '\xCD') + "\xBC");
}

TEST_F(ScreenKitTest, AShadeFrameAroundRows1To24DoesNotScroll) {
    MoveCursor(2, 2);
    WriteText("kept");
    // The bottom right corner is the last cell of row 24. A scroll there would lift "kept" out of
    // row 2 and the top edge off the screen.
    DrawBox(ShadeBox, 1, 1, 80, 24);
    EXPECT_EQ(Row(1), std::string(80, '\xB2'));
    EXPECT_EQ(Row(24), std::string(80, '\xB2'));
    EXPECT_EQ(RowSpan(2, 1, 5), "\xB2kept");
    EXPECT_EQ(ScreenChar(80, 12), 0xB2);
    EXPECT_EQ(Row(25), "");
}

TEST_F(ScreenKitTest, BeepIsTwoTonesOf350Milliseconds) {
    Beep();
    const auto& log = SoundLog();
    // An assertion that ends the test, since the lines below index into the log.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].Value, 1000);
    EXPECT_EQ(log[4].Value, 800);
    int total = 0;
    for (const SoundEvent& e : log)
        if (e.Kind == SoundKind::Pause) total += e.Value;
    EXPECT_EQ(total, 350);
}

TEST_F(ScreenKitTest, CursorOnAndOffKeepCursorHidden) {
    CursorOff();
    EXPECT_TRUE(ScreenKit().CursorHidden);
    EXPECT_FALSE(Console.CursorVisible);
    CursorOn();
    EXPECT_FALSE(ScreenKit().CursorHidden);
    EXPECT_TRUE(Console.CursorVisible);
}

TEST_F(ScreenKitTest, WriteRealFormatsAtTheCursor) {
    // 10.125 is exact in binary, so this is a true half, rounded up to 10.13; three blanks fill
    // the width of 8.
    WriteReal(Real48FromDouble(10.125), 8, 2);
    EXPECT_EQ(Row(1), "   10.13");
}

// The modem's echo row is written while a screen works in a window of its own
// (the report dialogue's box): the window, cursor and colours come back, and
// the screen's next text goes on where it left off.
TEST_F(ScreenKitTest, ARowWrittenAsideLeavesTheWindowCursorAndColoursInForce) {
    MoveCursor(1, 2);
    // Fills the row to its end, so that anything the shorter message fails to clear would show.
    WriteText(std::string(80, 'x'));
    SetWindow(20, 10, 60, 14);
    // Counted within the window: column 3, row 2 is column 22, row 11 of the screen.
    MoveCursor(3, 2);
    UseScheme(Heading);
    WriteAsideRow(2, Prompt, "RINGING");
    EXPECT_EQ(Row(2), "RINGING");
    EXPECT_EQ(AttributeAt(7, 2), Attr(11, 1));
    // RINGING takes columns 1 to 7 in Prompt; from column 8 the row is cleared in Normal, not in
    // Prompt or the Heading in force.
    EXPECT_EQ(AttributeAt(8, 2), Attr(14, 1));
    EXPECT_EQ(AttributeAt(80, 2), Attr(14, 1));
    EXPECT_EQ(Console.Attribute, Attr(10, 1));
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
    WriteText(std::string(40, 'w'));   // wraps inside the window
    // From column 22 to the window's edge at 60 there is room for 39 letters; the fortieth wraps
    // to column 20 of row 12.
    EXPECT_EQ(RowSpan(11, 22, 39), std::string(39, 'w'));
    EXPECT_EQ(RowSpan(12, 20, 1), "w");
    EXPECT_EQ(AttributeAt(20, 12), Attr(10, 1));
}

}   // namespace
