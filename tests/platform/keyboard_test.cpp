// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/screen_test.h"

namespace {

// The setup screen's dialogue area: 55 columns, 7 rows.
constexpr int Left = 14, Top = 18, Right = 68, Bottom = 24;
constexpr int Width = Right - Left + 1;

class ReadLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessScreen();
        SetWindow(Left, Top, Right, Bottom);
    }
};

std::string WindowRow(int row) { return RowSpan(Top + row - 1, Left, Width); }

// A typed line longer than what is left of the row goes on at the next row;
// Backspace must take its characters back across that row boundary too, or
// the screen keeps text that is no longer in the line.
TEST_F(ReadLineTest, BackspaceErasesALineThatWrappedOntoTheNextRowOfTheWindow) {
    struct Case {
        int PromptLength;
        const char* Typed;
        int Backspaces;
        const char* Kept;
    } cases[] = {
        {42, "abcdefghijklmnopqrstuvw", 23, ""},   // 13 on the first row, 10 on the next
        {42, "abcdefghijklmnopqrstuvw", 12, "abcdefghijk"},
        {50, "vwxyz", 1, "vwxy"},   // the last column, cursor already on the next row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed + std::string(" less ") + std::to_string(c.Backspaces));
        ClearScreen();
        std::string prompt(c.PromptLength, 'Q');
        WriteText(prompt);
        Type(c.Typed);
        Type(std::string(c.Backspaces, '\b'));
        Type("\r");
        EXPECT_EQ(ReadLine(23), c.Kept);

        std::string shown = WindowRow(1) + WindowRow(2);
        std::string expected = prompt + c.Kept;
        expected.resize(2 * Width, ' ');
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(CursorRow(), 2);   // Enter goes on from where the line now ends
        EXPECT_EQ(CursorColumn(), 1);
    }
}

}   // namespace
