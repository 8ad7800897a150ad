// SPDX-License-Identifier: MIT
#include "screens/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/fund_names.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"
#include "state/loaders.h"

namespace {

// Drives ViewFundList on the headless screen. A test writes a fund names file into its temporary
// folder, loads it, queues keys and then calls the viewer, which works through that queue. Checks
// queued with PushCheck sit between the keys, so they see the screen while the viewer is still
// running; the whole queue, closing F10 included, has to be filled before the call. The list
// window covers rows 3 to 22 and columns 22 to 70, and the helpers compare its full width so that
// leftovers of an earlier line are caught.
constexpr int ListLeft = 22, ListTop = 3, ListRows = 20, ListWidth = 49;

// Names of different lengths, so a row left over from a longer line shows.
std::string NameOf(int line) { return "Fund " + std::to_string(line) + std::string(line % 5, '.'); }

class ViewerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
    }
    void TearDown() override {
        ReleaseFundNames();
        TempDirTest::TearDown();
    }
    // Takes the route through a real file instead of filling the list directly, so the line ends
    // are parsed too. An empty vector gives a file of no bytes.
    void LoadLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        WriteFileBytes(FundNamesFileName, text);
        LoadFundNames();
    }
    // Numbering starts at 1, so the number in a name is also the line's position in the list.
    void LoadNumberedLines(int count) {
        std::vector<std::string> lines;
        for (int line = 1; line <= count; ++line) lines.push_back(NameOf(line));
        LoadLines(lines);
    }
};

// Fills up with blanks to the window's 49 columns; a longer text would be cut to that width.
std::string Padded(std::string text) {
    text.resize(ListWidth, ' ');
    return text;
}

// The window shows the numbered lines first..last from its top row, blanks below.
void ExpectWindowShows(int first, int last) {
    for (int row = 0; row < ListRows; ++row) {
        int line = first + row;
        // With 45 lines and first 26 the twenty rows show 26 to 45; with 7 lines and first 1, rows
        // 8 to 20 of the window must be blank.
        std::string expected = line <= last ? NameOf(line) : "";
        EXPECT_EQ(RowSpan(ListTop + row, ListLeft, ListWidth), Padded(expected)) << "window row " << row + 1;
    }
}

void ExpectWindowEmpty() {
    for (int row = ListTop; row < ListTop + ListRows; ++row)
        EXPECT_EQ(RowSpan(row, ListLeft, ListWidth), Padded("")) << "row " << row;
}

TEST_F(ViewerTest, PaintsBoxLegendAndFirstPageInTheirSchemesWithTheCursorHidden) {
    LoadNumberedLines(45);
    // Queued ahead of F10, so it runs after the first page is painted and before the viewer
    // leaves. The cursor and window can only be judged at that moment.
    PushCheck([] {
        EXPECT_FALSE(Console.CursorVisible);
        // The four codes are the double-line corners of code page 437. The box ends at row 24,
        // which leaves row 25 for the legend.
        EXPECT_EQ(ScreenChar(1, 1), 0xC9);
        EXPECT_EQ(ScreenChar(80, 1), 0xBB);
        EXPECT_EQ(ScreenChar(1, 24), 0xC8);
        EXPECT_EQ(ScreenChar(80, 24), 0xBC);
        EXPECT_EQ(AttributeAt(1, 1), Attr(14, 1));
        ExpectWindowShows(1, 45);
        for (int row = ListTop; row < ListTop + ListRows; ++row)
            EXPECT_EQ(AttributeAt(ListLeft, row), Attr(15, 1)) << "row " << row;
        // The codes 18h and 19h are the up and down arrows and fill one column each. After 13
        // blanks the legend starts at column 14, which puts PgUp at 28 and F10 at 58, the columns
        // tested below.
        EXPECT_EQ(Row(25), std::string(13, ' ') + "\x18:Up  \x19:Down  PgUp:Page Up  PgDn:Page Down  F10:Quit");
        // Key names in Heading, their meanings in Normal.
        EXPECT_EQ(AttributeAt(14, 25), Attr(10, 1));
        EXPECT_EQ(AttributeAt(15, 25), Attr(14, 1));
        EXPECT_EQ(AttributeAt(28, 25), Attr(10, 1));   // "PgUp"
        EXPECT_EQ(AttributeAt(32, 25), Attr(14, 1));
        EXPECT_EQ(AttributeAt(58, 25), Attr(10, 1));   // "F10"
        EXPECT_EQ(AttributeAt(61, 25), Attr(14, 1));
    });
    PressKey(KeyF10);
    ViewFundList();
    EXPECT_EQ(BeepCount(), 0);
    // On return the window must span the full screen again, or later output would still be
    // confined to the list's area.
    EXPECT_EQ(Console.WindowLeft, 1);
    EXPECT_EQ(Console.WindowBottom, 25);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
}

// One key press and what must hold after it. Beeps is a running total, so a step that moves the
// list repeats the count of the step before.
struct ViewerStep {
    bool Extended;
    int Key;
    int FirstShown;   // the line on the window's top row afterwards
    int Beeps;        // beeps so far
};

struct ViewerStory {
    const char* Name;
    int Lines;
    std::vector<ViewerStep> Steps;
};

void PrintTo(const ViewerStory& story, std::ostream* out) { *out << story.Name; }

class ViewerStoryTest : public ViewerTest, public ::testing::WithParamInterface<ViewerStory> {};

std::vector<ViewerStep> DownTimes(int times) {
    std::vector<ViewerStep> steps;
    for (int i = 1; i <= times; ++i) steps.push_back({true, KeyDown, 1 + i, 0});
    return steps;
}

// Works on its own copy of the first list and returns it with the second appended.
std::vector<ViewerStep> Then(std::vector<ViewerStep> steps, const std::vector<ViewerStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The last possible top line is the line count less 19, so 26 for 45 lines. A page moves by 19,
// keeping one line in view: 1, 20, then 26 because 39 is too far; back up it goes 26, 7, 1. A key
// beeps when the list cannot move. Plain 'D' has the value 68, also the PC scan code of F10, so
// ignoring the Extended flag could confuse the two.
const ViewerStory ViewerStories[] = {
    {"DownToTheEndThenBeeps", 45,
     Then(DownTimes(25), {{true, KeyDown, 26, 1}, {true, KeyUp, 25, 1}, {true, KeyDown, 26, 1}})},
    {"PagesDownAndBackUp",
     45,
     {{true, KeyPgDn, 20, 0},
      {true, KeyPgDn, 26, 0},
      {true, KeyPgDn, 26, 1},
      {true, KeyPgUp, 7, 1},
      {true, KeyPgUp, 1, 1},
      {true, KeyPgUp, 1, 2},
      {true, KeyUp, 1, 3}}},
    {"OnlyFTenLeavesOtherKeysBeep",
     45,
     {{false, KeyEnter, 1, 1},
      {false, KeyEscape, 1, 2},
      {false, 'D', 1, 3},
      {true, KeyF1, 1, 4},
      {true, KeyDown, 2, 4}}},
    {"ShortListEveryMovementBeeps",
     7,
     {{true, KeyDown, 1, 1}, {true, KeyPgDn, 1, 2}, {true, KeyUp, 1, 3}, {true, KeyPgUp, 1, 4}}},
    {"ExactlyOnePageCannotMove", 20, {{true, KeyDown, 1, 1}, {true, KeyPgDn, 1, 2}}},
    {"OneLineMoreMovesByOne", 21, {{true, KeyPgDn, 2, 0}, {true, KeyDown, 2, 1}, {true, KeyPgUp, 1, 1}}},
};

TEST_P(ViewerStoryTest, EachKeyShowsTheLinesFromTopLineToBottomLine) {
    const ViewerStory& story = GetParam();
    LoadNumberedLines(story.Lines);
    for (const ViewerStep& step : story.Steps) {
        // Extended keys and plain characters enter the queue by different calls, because the same
        // number can stand for either kind.
        if (step.Extended)
            PressKey(step.Key);
        else
            PushKeys(std::string(1, static_cast<char>(step.Key)));
        // The check runs later, inside ViewFundList. It holds its own copy of the step, while the
        // story it refers to is the test parameter and outlives the test body.
        PushCheck([step, &story] {
            SCOPED_TRACE("key " + std::to_string(step.Key));
            ExpectWindowShows(step.FirstShown, story.Lines);
            EXPECT_EQ(BeepCount(), step.Beeps);
        });
    }
    PressKey(KeyF10);
    ViewFundList();
}

// The story's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Stories, ViewerStoryTest, ::testing::ValuesIn(ViewerStories),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ViewerTest, EmptyListShowsNothingAndEveryKeyButFTenBeeps) {
    LoadLines({});
    // Four movement keys and the Enter typed next are all refused, which makes the five beeps
    // expected below.
    for (int key : {KeyDown, KeyUp, KeyPgDn, KeyPgUp}) PressKey(key);
    Type("\r");
    PushCheck([] {
        ExpectWindowEmpty();
        EXPECT_EQ(BeepCount(), 5);
    });
    PressKey(KeyF10);
    ViewFundList();
    // Searches the entire screen, not just the list window. The word may show only when a line of
    // the file reads so, as in the next test.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row).find("DUMMY"), std::string::npos) << "row " << row;
}

TEST_F(ViewerTest, LineReadingDummyIsShownAndAFullLineEndsAtColumnSixtySeven) {
    std::string full(46, 'W');
    LoadLines({"First", "DUMMY", full});
    PressKey(KeyF10);
    ViewFundList();
    EXPECT_EQ(RowSpan(3, 22, 6), "First ");
    EXPECT_EQ(RowSpan(4, 22, 6), "DUMMY ");
    // Starting at column 22, 46 characters end at column 67; columns 68 to 70 are the blanks that
    // fill the window. Column 71, read next, lies just outside it.
    EXPECT_EQ(RowSpan(5, 22, 49), full + "   ");
    EXPECT_EQ(ScreenChar(71, 5), ' ');
    for (int row = 6; row < ListTop + ListRows; ++row) EXPECT_EQ(RowSpan(row, ListLeft, ListWidth), Padded(""));
}

// Lines of a damaged file: their control bytes act on the list window, as
// the lines do when they scroll in, and never reach the frame.
TEST_F(ViewerTest, ControlBytesOfALineStayInsideTheListWindow) {
    std::vector<std::string> lines;
    // With 21 lines the list is one longer than the window, so a single Down scrolls the last line
    // in and an Up brings the first one back.
    for (int line = 1; line <= 21; ++line) lines.push_back(NameOf(line));
    // Thirty backspaces from column 22 would run past the left edge of the screen, so the text
    // lands right only if the window's edge stops them.
    lines[0] = std::string(30, '\b') + "Back";
    lines[1] = "Ring\aing";
    // Four backspaces return to the start of the name, and the second word then overwrites the
    // first.
    lines[2] = "Fund\b\b\b\bSome";
    lines[20] = std::string(30, '\b') + "Late";
    LoadLines(lines);
    auto frameIsWhole = [] {
        EXPECT_EQ(ScreenChar(1, 1), 0xC9);
        EXPECT_EQ(RowSpan(1, 2, 78), std::string(78, '\xCD'));
        // Looks at the columns around the list on each row: the border at 1 and 80, and the blanks
        // from 2 to 21, where a backspace that escaped the window would leave its mark.
        for (int row = 2; row <= 23; ++row) {
            EXPECT_EQ(ScreenChar(1, row), 0xBA) << "row " << row;
            EXPECT_EQ(RowSpan(row, 2, 20), std::string(20, ' ')) << "row " << row;
            EXPECT_EQ(ScreenChar(80, row), 0xBA) << "row " << row;
        }
    };
    PushCheck([&] {
        frameIsWhole();
        EXPECT_EQ(RowSpan(3, ListLeft, ListWidth), Padded("Back"));
        EXPECT_EQ(RowSpan(4, ListLeft, ListWidth), Padded("Ringing"));
        EXPECT_EQ(RowSpan(5, ListLeft, ListWidth), Padded("Some"));
        EXPECT_EQ(RowSpan(6, ListLeft, ListWidth), Padded(NameOf(4)));
        // The bell byte sounds as a console tone of its own and must not count as a beep for a
        // refused key.
        EXPECT_EQ(CountTones(ConsoleBellHertz), 1);
        EXPECT_EQ(BeepCount(), 0);
    });
    PressKey(KeyDown);
    PushCheck([&] {
        frameIsWhole();
        EXPECT_EQ(RowSpan(3, ListLeft, ListWidth), Padded("Ringing"));
        EXPECT_EQ(RowSpan(22, ListLeft, ListWidth), Padded("Late"));
    });
    PressKey(KeyUp);
    PushCheck([&] {
        frameIsWhole();
        EXPECT_EQ(RowSpan(3, ListLeft, ListWidth), Padded("Back"));
        EXPECT_EQ(RowSpan(22, ListLeft, ListWidth), Padded(NameOf(20)));
    });
    PressKey(KeyF10);
    ViewFundList();
}

}   // namespace
