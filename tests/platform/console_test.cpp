#include <gtest/gtest.h>

#include "platform/console.h"
#include "support/screen_test.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadlessScreen(); }
};

TEST_F(ConsoleTest, TextPastTheRightEdgeGoesOnAtTheNextRowOfTheWindow) {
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
    WriteChar('x');
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(ScreenChar(80, 24), 'x');
}

TEST_F(ConsoleTest, EightyCharactersOnRow24LeaveTheCursorOnRow25WithoutScrolling) {
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(1, 24);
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
    EXPECT_EQ(AttributeAt(11, 6), Attr(7, 0));
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, ClearToEndOfLineStopsAtTheWindowEdgeAndKeepsTheCursor) {
    WriteText(std::string(80, '#'));
    SetWindow(1, 1, 40, 25);
    MoveCursor(30, 1);
    ClearToEndOfLine();
    EXPECT_EQ(Row(1), std::string(29, '#') + std::string(11, ' ') + std::string(40, '#'));
    EXPECT_EQ(CursorColumn(), 30);
}

TEST_F(ConsoleTest, InsertLineMovesTheWindowRowsDownAndDropsTheLast) {
    SetWindow(1, 1, 80, 3);
    WriteText("one\r\ntwo\r\nthree");
    MoveCursor(1, 2);
    InsertLine();
    EXPECT_EQ(Row(1), "one");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "two");
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
    WriteText("abc\rX");
    EXPECT_EQ(Row(1), "Xbc");
    WriteText("\b\bY");
    EXPECT_EQ(Row(1), "Ybc");
    WriteText("\b\b\b\bZ");  // never back past column 1
    EXPECT_EQ(Row(1), "Zbc");
}

TEST_F(ConsoleTest, WriteIntRightAlignsAndWidens) {
    WriteInt(7, 3);
    WriteText("|");
    WriteInt(-1234, 2);
    EXPECT_EQ(Row(1), "  7|-1234");
}

TEST_F(ConsoleTest, PositionsOutsideTheWindowAreIgnored) {
    SetWindow(10, 10, 20, 12);
    MoveCursor(3, 2);
    MoveCursor(12, 1);
    MoveCursor(1, 4);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
}

}  // namespace
