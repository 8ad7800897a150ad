// SPDX-License-Identifier: MIT
// The real terminal: a window too small for the screen, a resize, and what the
// normal screen shows once the program has ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/record_files.h"

namespace {

constexpr const char* Question = SettingsFileQuestion;
constexpr char QuestionTrimmed[] =
    "Can't find configuration file - shall I create it ? (Y/N)";   // as printed at the end
constexpr char LeaveAlternateScreen[] = "\x1b[?1049l";
constexpr char GrowRequest[] = "\x1b[8;25;80t";
constexpr char Notice80x24[] = "Please enlarge the window to 80 x 25 (now 80 x 24) or press Ctrl-C to quit";

// The program in a window of 80 x 24: the shell sets the size, then becomes it.
E2eOptions SmallWindow() {
    E2eOptions options;
    options.Files = {NamesFile()};
    options.Program = "/bin/sh";
    options.Arguments = {"-c", "stty rows 24 cols 80 && exec \"$0\"", KALVANO_BINARY};
    return options;
}

bool ResizeTerminal(int pid, int columns, int rows) { return ResizeProgramTerminal(pid, columns, rows); }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool RowBlank(const E2eSession& session, int row) {
    return session.Row(row).find_first_not_of(' ') == std::string::npos;
}

// What the program wrote after it gave the screen back.
std::string AfterLeaving(const E2eSession& session) {
    const std::string& output = session.Output();
    size_t at = output.rfind(LeaveAlternateScreen);
    return at == std::string::npos ? std::string() : output.substr(at);
}

TEST(TerminalE2eTest, ASmallWindowShowsOnlyTheNoticeUntilItIsGrownThenTheQuestionStaysReadableAfterTheEnd) {
    E2eSession session(SmallWindow());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitForText(Notice80x24, 1));
    for (int row = 2; row <= 25; ++row) EXPECT_TRUE(RowBlank(session, row)) << "row " << row;
    EXPECT_EQ(Occurrences(session.Output(), GrowRequest), 1u);

    // Keys typed blind are not taken.
    session.Type("Y\r");
    session.Settle(300);
    EXPECT_FALSE(session.Folder().Exists("kv53.cnf"));

    ASSERT_TRUE(ResizeTerminal(session.Pid, 80, 25));
    ASSERT_TRUE(session.WaitForText(Question, 24));
    ASSERT_TRUE(session.WaitForTextGone("Please enlarge"));
    EXPECT_TRUE(RowBlank(session, 1));
    EXPECT_EQ(session.Attribute(1, 24), 15);   // Heading on a monochrome start: white on black
    EXPECT_EQ(session.CursorRow(), 24);
    EXPECT_EQ(session.CursorColumn(), 59);

    // Shrunk again while the question waits, then grown: the question comes back whole.
    ASSERT_TRUE(ResizeTerminal(session.Pid, 60, 25));
    ASSERT_TRUE(session.WaitForText("Please enlarge the window to 80 x 25 (now 60 x 25) or press", 1));
    ASSERT_TRUE(session.WaitForText("Ctrl-C to quit", 2));
    ASSERT_TRUE(ResizeTerminal(session.Pid, 80, 25));
    ASSERT_TRUE(session.WaitForText(Question, 24));
    EXPECT_EQ(Occurrences(session.Output(), GrowRequest), 1u) << "the window is asked to grow once only";

    session.Type("N\r");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_FALSE(session.Folder().Exists("kv53.cnf"));
    std::string after = AfterLeaving(session);
    EXPECT_NE(after.find(std::string(Question) + "N"), std::string::npos) << after;
    EXPECT_TRUE(session.ScreenHas(std::string(Question) + "N"));
    EXPECT_TRUE(session.CursorVisible());
}

// A desktop terminal opens at 80 x 24. The user who cannot or will not grow it
// gets out with Ctrl-C, and the shell after it has its terminal modes back.
TEST(TerminalE2eTest, At80x24TheWindowIsAskedToGrowAndCtrlCAtTheNoticeEndsWith0AndGivesTheTerminalBack) {
    E2eOptions options;
    options.Files = {NamesFile()};
    options.Program = "/bin/sh";
    options.Arguments = {"-c", "stty rows 24 cols 80 && \"$0\"; code=$?; echo; stty -a; exit $code", KALVANO_BINARY};
    E2eSession session(options);
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitForText(Notice80x24, 1));
    EXPECT_EQ(Occurrences(session.Output(), GrowRequest), 1u);

    session.Type("\x03");
    EXPECT_EQ(session.WaitForExit(), 0);
    std::string after = AfterLeaving(session);
    std::set<std::string> modes;
    std::istringstream words(after);
    for (std::string word; words >> word;) modes.insert(word);
    for (const char* mode : {"icanon", "echo", "icrnl", "isig", "opost", "ixon"})
        EXPECT_EQ(modes.count(mode), 1u) << mode << " is restored:\n" << after;
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.Folder().Names(), std::vector<std::string>{"kv53.nms"});
}

TEST(TerminalE2eTest, ABeepRingsTheBellOnceAndASignalLeavesTheMenuReadableOnTheNormalScreen) {
    E2eOptions options;
    options.Files = ReturningUserFiles();
    E2eSession session(options);
    ASSERT_TRUE(ReachMainMenu(session));

    // A beep is two tones; the terminal bell rings for the first only.
    int bells = session.Bells();
    session.Type("x");
    ASSERT_TRUE(session.WaitUntil([&] { return session.Bells() > bells; }, "a beep"));
    session.Settle(500);
    EXPECT_EQ(session.Bells(), bells + 1);

    session.Kill(SIGTERM);
    EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM);
    std::string after = AfterLeaving(session);
    EXPECT_NE(after.find("MAIN  MENU"), std::string::npos) << after;
    EXPECT_NE(after.find("Enter your selection"), std::string::npos) << after;
    EXPECT_TRUE(session.ScreenHas("MAIN  MENU"));
    EXPECT_TRUE(session.CursorVisible());
}

// The terminal description names the keys of one terminal, but many people run
// an xterm-like window with TERM set to an older type: its function, page and
// editing keys must still reach every screen, or F10 could never end the program.
TEST(TerminalE2eTest, XtermKeysWorkUnderOlderTerminalTypesFromTheViewerToTheSetupScreenAndTheEnd) {
    for (const char* type : {"vt100", "vt220", "linux"}) {
        SCOPED_TRACE(type);
        E2eOptions options;
        options.Files = ReturningUserFiles();
        options.Environment = {{"TERM", type}};
        E2eSession session(options);
        ASSERT_TRUE(ReachMainMenu(session));

        session.Press("F4");
        ASSERT_TRUE(session.WaitForText("PgDn:Page Down", 25));
        std::string firstLine = session.Row(3);
        session.Press("PgDn");
        ASSERT_TRUE(session.WaitUntil([&] { return session.Row(3) != firstLine; }, "a page down"));
        session.Press("PgUp");
        ASSERT_TRUE(session.WaitUntil([&] { return session.Row(3) == firstLine; }, "a page up"));
        ASSERT_TRUE(BackToMainMenu(session));

        session.Press("F5");
        ASSERT_TRUE(session.WaitForText("CURRENT SETTINGS", 2));
        session.Type("n");
        ASSERT_TRUE(session.WaitForText("Enter your selection", 24));

        session.Press("F1");
        ASSERT_TRUE(session.WaitForText("ACCOUNT SCREEN", 1));
        ASSERT_TRUE(BackToMainMenu(session));
        session.Press("F10");
        EXPECT_EQ(session.WaitForExit(), 0);
    }
}

// A terminal type without a description, or one that cannot place the cursor,
// would show nothing readable: the program says why and ends before any file.
TEST(TerminalE2eTest, ATerminalTypeThatCannotShowTheScreensEndsWithCode1AndSaysWhy) {
    struct Case {
        const char* Type;
        const char* Message;
    } cases[] = {
        {"dumb", "kalvano: cannot place the cursor on a terminal of type dumb"},
        {"no-such-terminal", "kalvano: does not know the terminal type that TERM names (no-such-terminal)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        E2eOptions options;
        options.Files = {NamesFile()};
        options.Environment = {{"TERM", c.Type}};
        E2eSession session(options);
        EXPECT_EQ(session.WaitForExit(), 1);
        EXPECT_NE(session.Output().find(c.Message), std::string::npos) << session.Output();
        EXPECT_EQ(session.Folder().Names(), std::vector<std::string>{"kv53.nms"});
    }
}

// The Linux console and the vt terminals have no second screen to leave: what
// the program drew stays on the one screen the shell goes on with. The end must
// leave it as the program leaves its last screen: empty after F10, a message
// once and readable after a declined question.
TEST(TerminalE2eTest, WithoutASecondScreenTheEndLeavesNoStaleMenuAndAMessageOnlyOnce) {
    {
        E2eOptions options;
        options.Files = ReturningUserFiles();
        options.Environment = {{"TERM", "linux"}};
        E2eSession session(options);
        ASSERT_TRUE(ReachMainMenu(session));
        session.Press("F10");
        EXPECT_EQ(session.WaitForExit(), 0);
        EXPECT_EQ(session.ScreenText().find_first_not_of(" \n"), std::string::npos) << session.ScreenText();
        EXPECT_EQ(session.Background(1, 1), 0);
    }
    {
        E2eOptions options;
        options.Files = {NamesFile()};
        options.Environment = {{"TERM", "linux"}};
        E2eSession session(options);
        ASSERT_TRUE(session.WaitForText(Question, 24));
        session.Type("N\r");
        EXPECT_EQ(session.WaitForExit(), 0);
        std::string screen = session.ScreenText();
        size_t first = screen.find(QuestionTrimmed);
        ASSERT_NE(first, std::string::npos) << screen;
        EXPECT_EQ(screen.find(QuestionTrimmed, first + 1), std::string::npos) << screen;
    }
}

}   // namespace
