// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/screen_test.h"

namespace {

// Drives the text console on a headless screen and compares the cells, colours, cursor and logged
// tones it leaves behind. The window, cursor and colours are shared global state, so SetUp resets
// the screen before each test. Most tests set a window, write into it and then check both sides of
// its edge. CursorColumn and CursorRow count from the window's top left, while Row, RowSpan,
// ScreenChar and AttributeAt take positions on the whole screen.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadlessScreen(); }
};

TEST_F(ConsoleTest, TextPastTheRightEdgeGoesOnAtTheNextRowOfTheWindow) {
    // The window is 5 columns by 3 rows. "abcde" fills screen row 5 from column 10 and "fg" starts
    // row 6, so the cursor ends at column 3, row 2 of the window. Column 15 lies just outside and
    // must stay blank.
    SetWindow(10, 5, 14, 7);
    WriteText("abcdefg");
    EXPECT_EQ(RowSpan(5, 10, 5), "abcde");
    EXPECT_EQ(RowSpan(6, 10, 2), "fg");
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(ScreenChar(15, 5), ' ');
}

TEST_F(ConsoleTest, ALineBreakOnTheLastRowScrollsOnlyTheWindow) {
    MoveCursor(1, 1);
    WriteText("outside");
    SetWindow(1, 3, 80, 4);
    WriteText("first");
    WriteLineBreak();
    WriteText("second");
    // This break comes on the window's second and last row, so "first" is dropped, "second" moves
    // up from screen row 4 to row 3, and row 1 stays as it was.
    WriteLineBreak();
    EXPECT_EQ(Row(1), "outside");
    EXPECT_EQ(Row(3), "second");
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheScreenScrollsIt) {
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(80, 25);
    // The cursor moves on from the last cell as soon as it is written, so the scroll comes at once
    // and carries the x from row 25 to row 24.
    WriteChar('x');
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(ScreenChar(80, 24), 'x');
}

TEST_F(ConsoleTest, EightyCharactersOnRow24LeaveTheCursorOnRow25WithoutScrolling) {
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(1, 24);
    // The eightieth character wraps the cursor to the start of row 25. That row is still on the
    // screen, so nothing scrolls.
    WriteText(std::string(80, 'm'));
    EXPECT_EQ(Row(1), "top");
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentColours) {
    SetTextColours(14, 1);
    SetWindow(5, 5, 10, 6);
    ClearScreen();
    EXPECT_EQ(AttributeAt(5, 5), Attr(14, 1));
    EXPECT_EQ(AttributeAt(10, 6), Attr(14, 1));
    // Column 11 is one past the window's right edge and keeps the colours of the reset screen, 7
    // on 0.
    EXPECT_EQ(AttributeAt(11, 6), Attr(7, 0));
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, ClearToEndOfLineStopsAtTheWindowEdgeAndKeepsTheCursor) {
    WriteText(std::string(80, '#'));
    SetWindow(1, 1, 40, 25);
    MoveCursor(30, 1);
    ClearToEndOfLine();
    // Clearing runs from column 30 to the window's edge at 40, which makes 11 blanks. The 29 cells
    // before the cursor and the 40 beyond the window stay.
    EXPECT_EQ(Row(1), std::string(29, '#') + std::string(11, ' ') + std::string(40, '#'));
    EXPECT_EQ(CursorColumn(), 30);
}

TEST_F(ConsoleTest, InsertLineMovesTheWindowRowsDownAndDropsTheLast) {
    SetWindow(1, 1, 80, 3);
    WriteText("one\r\ntwo\r\nthree");
    MoveCursor(1, 2);
    // With the cursor on row 2, "two" moves to row 3 and pushes "three" out of the window.
    InsertLine();
    EXPECT_EQ(Row(1), "one");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "two");
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
    WriteText("abc\rX");
    EXPECT_EQ(Row(1), "Xbc");
    // A backspace moves the cursor without erasing: Y replaces X while "bc" stays.
    WriteText("\b\bY");
    EXPECT_EQ(Row(1), "Ybc");
    WriteText("\b\b\b\bZ");   // never back past column 1
    EXPECT_EQ(Row(1), "Zbc");
}

// Text written in a window, as a DOS console window takes it: the control bytes
// move the cursor within the window only, and BEL rings without drawing.
TEST_F(ConsoleTest, ControlBytesActOnTheWindowNotTheScreen) {
    // For example, "abcdefg\b\b\bY" wraps "fg" onto the second row, and three backspaces from
    // column 3 stop at that row's first column. Y then replaces f, which leaves the cursor at
    // column 2, row 2.
    struct Case {
        const char* Name;
        std::string Text;                // written from the window's top left
        std::vector<std::string> Rows;   // the window's 3 rows of 5 columns afterwards
        int Column, Row;                 // the cursor, relative to the window
        int Bells;
    } const cases[] = {
        {"backspaces stop at the first column", "\b\b\bab\b\b\b\bX", {"Xb   ", "     ", "     "}, 2, 1, 0},
        {"backspace on a later row stays on it", "abcdefg\b\b\bY", {"abcde", "Yg   ", "     "}, 2, 2, 0},
        {"carriage return goes to the window's first column", "abcdefg\rZ", {"abcde", "Zg   ", "     "}, 2, 2, 0},
        {"line feed keeps the column", "ab\ncd", {"ab   ", "  cd ", "     "}, 5, 2, 0},
        {"line feed on the last row scrolls the window", "1\r\n2\r\n3\n4", {"2    ", "3    ", " 4   "}, 3, 3, 0},
        {"a bell writes nothing", "a\ab\a\ac", {"abc  ", "     ", "     "}, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before leaves its small window in force, and moves outside a window are
        // ignored, so the rows could not be filled without this reset.
        ResetHeadlessScreen();
        for (int row = 1; row <= 25; ++row) {
            MoveCursor(1, row);
            WriteText(std::string(80, '#'));   // the last cell scrolls; what is outside only has to stay
        }
        SetWindow(10, 5, 14, 7);
        ClearScreen();
        const std::vector<std::string> before = [] {
            std::vector<std::string> rows;
            for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRowText(row));
            return rows;
        }();
        WriteText(c.Text);
        for (int row = 1; row <= 25; ++row) {
            std::string expected = before[row - 1];
            // Screen columns 10 to 14 are string offsets 9 to 13, and screen row 5 is the window's
            // first row. Every other cell must match the picture taken before the write.
            if (row >= 5 && row <= 7) expected.replace(9, 5, c.Rows[row - 5]);
            EXPECT_EQ(ScreenRowText(row), expected) << "row " << row;
        }
        EXPECT_EQ(CursorColumn(), c.Column);
        EXPECT_EQ(CursorRow(), c.Row);
        EXPECT_EQ(CountTones(ConsoleBellHertz), c.Bells);
    }
}

TEST_F(ConsoleTest, EveryBellOfSingleWritesRingsAndOneTextRingsOnce) {
    WriteChar('\a');
    WriteChar('\a');
    EXPECT_EQ(CountTones(ConsoleBellHertz), 2);
    WriteText(std::string(46, '\a'));   // a damaged line of bells stays one ring
    EXPECT_EQ(CountTones(ConsoleBellHertz), 3);
    // Three rings so far, with three log entries each: the tone, its pause and the tone's end.
    ASSERT_EQ(SoundLog().size(), 9u);
    EXPECT_EQ(SoundLog()[1].Kind, SoundKind::Pause);
    EXPECT_EQ(SoundLog()[1].Value, ConsoleBellMilliseconds);
    EXPECT_EQ(SoundLog()[2].Kind, SoundKind::ToneOff);
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleTest, TextInAWindowOfItsOwnKeepsTheWindowInForceAndGoesOnFromTheCursor) {
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(76, 24);
    WriteTextInWindow(1, 24, 80, 25, "abcdefg\n");   // runs onto row 25, then scrolls rows 24 and 25
    EXPECT_EQ(Row(1), "top");
    EXPECT_EQ(Row(24), "fg");
    EXPECT_EQ(Row(25), "");
    // The text runs from column 76 to 80, puts "fg" on row 25, and the line feed keeps column 3.
    // These fields hold screen positions, and the window in force is again the full height.
    EXPECT_EQ(Console.CursorX, 3);
    EXPECT_EQ(Console.CursorY, 25);
    EXPECT_EQ(Console.WindowTop, 1);
    EXPECT_EQ(Console.WindowBottom, 25);
    WriteTextInWindow(1, 24, 80, 25, "\b\b\b\bh");
    EXPECT_EQ(Row(25), "h");

    MoveCursor(5, 2);   // outside the rectangle: the text starts at its top left
    WriteTextInWindow(10, 10, 20, 12, "x");
    EXPECT_EQ(ScreenChar(10, 10), 'x');
    EXPECT_EQ(ScreenChar(5, 2), ' ');
    MoveCursor(5, 2);   // no window at all: the window in force
    // The left edge, 30, lies beyond the right edge, 20, so the rectangle is empty.
    WriteTextInWindow(30, 10, 20, 12, "y");
    EXPECT_EQ(ScreenChar(5, 2), 'y');
}

TEST_F(ConsoleTest, WriteIntRightAlignsAndWidens) {
    WriteInt(7, 3);
    WriteText("|");
    // The number takes five characters, more than the width of 2, and is written whole, not cut.
    WriteInt(-1234, 2);
    EXPECT_EQ(Row(1), "  7|-1234");
}

TEST_F(ConsoleTest, PositionsOutsideTheWindowAreIgnored) {
    SetWindow(10, 10, 20, 12);
    MoveCursor(3, 2);
    // The window is 11 columns by 3 rows, so column 12 here and row 4 below are each one too far.
    // Neither move may change even the coordinate that is in range.
    MoveCursor(12, 1);
    MoveCursor(1, 4);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
}

}   // namespace
