// SPDX-License-Identifier: MIT
// User stories of starting the program: the first start in an empty folder,
// a returning user, and the starts that end at once with a message.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

// Runs the real program and compares its screen, output, exit code and files with fixed
// expectations. An E2eSession gives it a terminal that the test types into and reads back;
// RunPiped runs it without one. Small helpers decode numbers and length-prefixed text from the raw
// bytes of the files written. Order matters: a test waits for a text before it answers, and for
// the exit before it judges the final files and the screen left behind. Attribute and ColumnOf
// count columns from 1, while substr and [] on a row string count from 0, so index 22 is column
// 23.
const std::string ConfigQuestion = SettingsFileQuestion;
const std::string AccountQuestion = AccountFileQuestion;
const std::string StockQuestion = StockFileQuestion;
// The leading blanks belong to the constant: the menu check compares row 24 from its first cell
// and derives the cursor column from this length.
const std::string MenuPrompt = "             Enter your selection...";

// The member order matters: LocalDate and the stock record check both fill it by position as year,
// month, day.
struct Date {
    int Year, Month, Day;
    bool operator==(const Date&) const = default;
};

// tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become 2025 and 1.
Date LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Low byte first: E9 07 gives 0xE9 + 0x07 * 256 = 2025. Without the casts a byte above 7F could
// turn negative where char is signed, and spoil the result. The caller must make sure that offset
// + 1 lies within the string.
int Word(const std::string& bytes, size_t offset) {
    return (unsigned char)bytes[offset] | (unsigned char)bytes[offset + 1] << 8;
}

// The text of a length-prefixed field (its length byte clipped to the field).
std::string FieldText(const std::string& bytes, size_t offset, size_t maximum) {
    // A field takes maximum + 1 bytes. With a maximum of 16, a length byte of 200 yields 16
    // characters, so a bad length never reads into the next field. It also hides that bad length,
    // so a test that cares must look at the raw byte.
    size_t length = std::min<size_t>((unsigned char)bytes[offset], maximum);
    return bytes.substr(offset + 1, length);
}

// substr stops at the end of the string, so a range that runs past it is shorter than count and
// compares unequal instead of passing.
bool AllZero(const std::string& bytes, size_t offset, size_t count) {
    return bytes.substr(offset, count) == std::string(count, '\0');
}

// An empty line sends Enter alone, which is how the empty answer is tested. Wait for the question
// before calling this.
void Answer(E2eSession& s, const std::string& line) {
    s.Type(line);
    s.Press("Enter");
}

// Column (1-based) where the text starts on the row, in code page 437 cells.
int ColumnOf(const E2eSession& s, int row, const std::string& text) {
    // One byte stands for one cell here, so the byte index plus 1 is the column. 0 is no real
    // column and means the text is absent; a comparison with an expected column then fails.
    size_t at = s.RowCp437(row).find(text);
    return at == std::string::npos ? 0 : int(at) + 1;
}

// Checks texts, frame and cursor but no colours, so the monochrome and the colour test can share
// it. It uses EXPECT throughout, so one wrong row does not hide the others. The menu must already
// be on the screen.
void ExpectMenuTexts(const E2eSession& s) {
    const struct {
        const char* Label;
        const char* Text;
    } entries[] = {
        {"F1:  ", "Get Fund Information"},
        {"F2:  ", "Fund Transfers"},
        {"F3:  ", "Get Stock and Option Prices"},
        {"F4:  ", "Full List of Marendo Funds"},
        {"F5:  ", "Change Setup"},
        {"F6:  ", "Print Documentation File"},
        {"F10: ", "Quit to DOS"},
    };
    // The seven entries fill rows 8 to 14, between the line under the heading on row 7 and the
    // bottom of the frame on row 15.
    for (int i = 0; i < 7; ++i) {
        int row = 8 + i;
        SCOPED_TRACE(row);
        std::string cells = s.RowCp437(row);
        // Labels are padded to five cells, so the text starts at index 24 + 5 = 29 for F1 and F10
        // alike.
        EXPECT_EQ(cells.substr(24, 5), entries[i].Label);
        EXPECT_EQ(cells.substr(29, std::string(entries[i].Text).size()), entries[i].Text);
        EXPECT_EQ(cells[22], '\xBA');   // the frame's sides
        EXPECT_EQ(cells[57], '\xBA');
    }
    EXPECT_EQ(ColumnOf(s, 6, "MAIN  MENU"), 35);
    // The frame is 1 + 34 + 1 = 36 cells wide from index 22, so its right side is at index 57, as
    // checked in the loop.
    EXPECT_EQ(s.RowCp437(5).substr(22, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
    EXPECT_EQ(s.RowCp437(7).substr(22, 36), "\xCC" + std::string(34, '\xCD') + "\xB9");
    EXPECT_EQ(s.RowCp437(15).substr(22, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
    // One cell more than the prompt is compared: the cell under the cursor must be blank.
    EXPECT_EQ(s.Row(24).substr(0, MenuPrompt.size() + 1), MenuPrompt + " ");
    EXPECT_EQ(s.CursorRow(), 24);
    EXPECT_EQ(s.CursorColumn(), int(MenuPrompt.size()) + 1);
    EXPECT_TRUE(s.CursorVisible());
}

TEST(Startup, FirstStartInAnEmptyFolderCreatesTheFilesShowsTheTitleAndRunsTheMenuUntilF10) {
    // Taken before the start and again at the end, so that a run over midnight still finds its
    // stock date among the two.
    Date before = LocalDate();
    // The folder is empty but for the fund names file; without that file the program ends right
    // after the settings question.
    E2eSession s({.Files = {NamesFile()}});

    // Before the settings are known everything is in the monochrome pairs:
    // the question in Heading (white on black), the file name in Normal (grey).
    ASSERT_TRUE(s.WaitForText(ConfigQuestion, 24));
    EXPECT_EQ(s.Row(24).substr(0, ConfigQuestion.size()), ConfigQuestion);
    // Attribute takes the column first, then the row. Its value is foreground + 16 * background,
    // so 15 is white on black.
    EXPECT_EQ(s.Attribute(1, 24), 15);
    EXPECT_EQ(s.CursorColumn(), int(ConfigQuestion.size()) + 1);
    Answer(s, "y");
    ASSERT_TRUE(s.WaitForText(AccountQuestion, 24));
    EXPECT_EQ(s.Row(24).substr(0, AccountQuestion.size()), AccountQuestion);
    EXPECT_EQ(s.Attribute(1, 24), 15);
    EXPECT_EQ(s.Attribute(ColumnOf(s, 24, "MAIN.ACT"), 24), 7);
    // The settings file is written as soon as its question is answered, while the account file
    // still waits for its own answer.
    EXPECT_EQ(s.Folder().Size("kv53.cnf"), 81);
    EXPECT_FALSE(s.Folder().Exists("MAIN.ACT"));
    // The three answers differ on purpose: a small y, a longer phrase and a capital Y must all
    // count as yes.
    Answer(s, "Yes please");
    ASSERT_TRUE(s.WaitForText(StockQuestion, 24));
    EXPECT_EQ(s.Row(24).substr(0, StockQuestion.size()), StockQuestion);
    Answer(s, "Y");

    // The title screen: a shaded frame round the screen, a double box round
    // the name and version, the prompt on row 25.
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    // The text is 13 cells wide, so from column 34 its middle is column 40, also the middle of the
    // box over columns 20 to 60.
    EXPECT_EQ(ColumnOf(s, 4, "K A L V A N O"), 34);
    EXPECT_EQ(ColumnOf(s, 5, "Version - 5.3"), 35);
    EXPECT_EQ(s.RowCp437(1), std::string(80, '\xB2'));
    EXPECT_EQ(s.RowCp437(24), std::string(80, '\xB2'));
    EXPECT_EQ(s.RowCp437(12)[0], '\xB2');
    EXPECT_EQ(s.RowCp437(12)[79], '\xB2');
    EXPECT_EQ(s.RowCp437(3).substr(19, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
    EXPECT_EQ(s.RowCp437(6).substr(19, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
    EXPECT_TRUE(s.WaitForText("Strike any key to continue...", 25));
    EXPECT_EQ(s.Attribute(40, 4), 7);   // Title, monochrome: the default settings
    EXPECT_EQ(s.Attribute(1, 1), 15);   // Heading: the frames and the prompt
    EXPECT_EQ(s.Attribute(20, 3), 15);
    EXPECT_EQ(s.Attribute(ColumnOf(s, 25, "Strike"), 25), 15);

    // The files are there before the title shows: sizes, private modes, bytes.
    const TempFolder& folder = s.Folder();
    EXPECT_EQ(folder.Size("kv53.cnf"), 81);
    // 80 records of 68 bytes make 5440; the stock file's 80 records of 60 make 4800.
    EXPECT_EQ(folder.Size("MAIN.ACT"), 5440);
    EXPECT_EQ(folder.Size("STOCKS.STK"), 4800);
    // The mask keeps the bits for group and others: 0600 leaves 0, while 0644 would leave 044 and
    // fail.
    EXPECT_EQ(folder.Mode("kv53.cnf") & 077, 0) << "the settings hold a security code";
    EXPECT_EQ(folder.Mode("MAIN.ACT") & 077, 0) << "the accounts hold security codes";

    // F10 at the title only ends the title; the menu then waits for a key.
    ASSERT_TRUE(BackToMainMenu(s));
    EXPECT_TRUE(s.Running());
    ExpectMenuTexts(s);
    EXPECT_EQ(s.Attribute(35, 6), 7);    // Title
    EXPECT_EQ(s.Attribute(25, 8), 15);   // Heading: the key labels
    EXPECT_EQ(s.Attribute(30, 8), 7);    // Normal: the texts
    EXPECT_EQ(s.Attribute(1, 24), 15);   // the message in Heading

    // A plain key only beeps.
    int bells = s.Bells();
    s.Type("x");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() > bells; }, "a beep"));
    EXPECT_TRUE(s.ScreenHas("MAIN  MENU"));

    // Drops what the modem line received so far, so the strings found below must come from F10.
    s.ClearModemBytes();
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    // F10 initialises the modem, then hangs up, so the line is on hook at the end.
    const std::string& modem = s.ModemBytes();
    size_t init = modem.find("ATM1 S11=70;\r");
    EXPECT_NE(init, std::string::npos) << testing::PrintToString(modem);
    // The search starts at the init string, so a hang-up sent before it does not count. If the
    // init string is missing the search starts at 0, and this check still tells whether a hang-up
    // was sent at all.
    EXPECT_NE(modem.find("ATH0;\r", init == std::string::npos ? 0 : init), std::string::npos)
        << testing::PrintToString(modem);
    // The terminal is given back: the normal screen, empty after F10, and the cursor shown.
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.ScreenHas("MAIN  MENU"));
    // 25 bare line ends: none of the 25 rows holds any text.
    EXPECT_EQ(s.ScreenText(), std::string(25, '\n'));

    std::string settings = folder.Read("kv53.cnf");
    // The checks below index up to byte 80, so a shorter file must stop the test here.
    ASSERT_EQ(settings.size(), 81u);
    EXPECT_EQ(settings[0], 0) << "monochrome";
    EXPECT_EQ(settings[1], 1) << "1200 baud";
    // A text field ends where the next value begins: 2 + 1 + 16 = 19, 20 + 1 + 23 = 44, 45 + 1 + 8
    // = 54 and 54 + 1 + 8 = 63.
    EXPECT_EQ(FieldText(settings, 2, 16), "M1");
    EXPECT_EQ((unsigned char)settings[19], 70);
    std::string phone = FieldText(settings, 20, 23);
    EXPECT_FALSE(phone.empty());
    // FieldText clips the length, so the raw length byte is checked here as well.
    EXPECT_LE((unsigned char)settings[20], 23);
    EXPECT_EQ(settings[44], 1) << "COM1";
    EXPECT_EQ(FieldText(settings, 45, 8), "MAIN");
    EXPECT_EQ(FieldText(settings, 54, 8), "STOCKS");
    EXPECT_EQ(settings[63], 0) << "tone dialling";
    std::string quoteAccount = FieldText(settings, 64, 10);
    // The field has room for ten characters, but the default fills nine, all digits.
    EXPECT_EQ(quoteAccount.size(), 9u);
    EXPECT_EQ(quoteAccount.find_first_not_of("0123456789"), std::string::npos) << quoteAccount;
    EXPECT_EQ(FieldText(settings, 75, 4), "7316");
    EXPECT_EQ(settings[80], 0);

    std::string accounts = folder.Read("MAIN.ACT");
    ASSERT_EQ(accounts.size(), 5440u);
    for (int slot = 0; slot < 80; ++slot) {
        SCOPED_TRACE(slot + 1);
        std::string record = accounts.substr(size_t(slot) * 68, 68);
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the E of END would join the 03.
        EXPECT_EQ(record.substr(0, 4),
                  "\x03"
                  "END");
        EXPECT_EQ(FieldText(record, 4, 23), "New Account            ");
        // The record has no gaps: 4 + 1 + 23 = 28, 28 + 1 + 10 = 39, 39 + 1 + 4 = 44, and 24 zero
        // bytes end it at 68.
        EXPECT_EQ(FieldText(record, 28, 10), "0000000000");
        EXPECT_EQ(FieldText(record, 39, 4), "4952");
        EXPECT_TRUE(AllZero(record, 44, 24)) << "shares, price, yield, value";
        // One bad record is enough to report. HasFailure covers the whole test, so an earlier
        // failure also ends this loop after its first slot.
        if (HasFailure()) break;
    }

    Date after = LocalDate();
    std::string stocks = folder.Read("STOCKS.STK");
    ASSERT_EQ(stocks.size(), 4800u);
    for (int slot = 0; slot < 80; ++slot) {
        SCOPED_TRACE(slot + 1);
        std::string record = stocks.substr(size_t(slot) * 60, 60);
        EXPECT_EQ(record[0], 0) << "a stock";
        EXPECT_EQ(FieldText(record, 1, 7), "@@@");
        EXPECT_EQ(FieldText(record, 9, 20), "Insert name here    ");
        EXPECT_TRUE(AllZero(record, 30, 12)) << "price, reference price";
        // Three words of two bytes fill 42 to 47, between the prices that end at 42 and the shares
        // that start at 48.
        Date dated{Word(record, 42), Word(record, 44), Word(record, 46)};
        EXPECT_TRUE(dated == before || dated == after)
            << dated.Year << "-" << dated.Month << "-" << dated.Day << ", today " << after.Year << "-" << after.Month
            << "-" << after.Day;
        EXPECT_TRUE(AllZero(record, 48, 12)) << "shares, value";
        if (HasFailure()) break;
    }
}

TEST(Startup, ReturningUserWithColourSettingsIsAskedNothingAndSeesColours) {
    // Declared outside the block because both sessions work in this folder; the first must have
    // ended before its settings are changed.
    TempFolder folder;
    folder.Write(NamesFile());
    {
        E2eSession first({.Folder = &folder});
        ASSERT_TRUE(AnswerFirstStartQuestions(first, {"y", "Yes please", "Y"}));
        ASSERT_TRUE(first.WaitForText("K A L V A N O", 4));
        first.Press("Enter");
        ASSERT_TRUE(first.WaitForText("MAIN  MENU", 6));
        first.Press("F10");
        ASSERT_EQ(first.WaitForExit(), 0);
    }
    // Read after the first run has ended, as the reference for the comparison after the second.
    std::string accounts = folder.Read("MAIN.ACT");
    std::string stocks = folder.Read("STOCKS.STK");
    std::string settings = folder.Read("kv53.cnf");
    ASSERT_EQ(settings.size(), 81u);
    settings[0] = 1;   // a colour monitor, as the setup screen would store it
    folder.Write({"kv53.cnf", settings});

    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    EXPECT_FALSE(s.ScreenHas("Can't find"));
    // The screen shows just the present state; the whole output also holds a question that was
    // asked and then cleared.
    EXPECT_EQ(s.Output().find("Can't find"), std::string::npos) << "no question was asked";
    // Colour pairs: Title white on blue, Heading light green on blue.
    EXPECT_EQ(s.Attribute(40, 4), 15 + 16 * 1);
    // 10 + 16 * 1 = 26, light green on blue; the Normal pair further down is 14 + 16 * 1 = 30,
    // yellow on blue.
    EXPECT_EQ(s.Attribute(1, 1), 10 + 16 * 1);
    EXPECT_EQ(s.Attribute(ColumnOf(s, 25, "Strike"), 25), 10 + 16 * 1);
    s.Press("Esc");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
    ExpectMenuTexts(s);
    EXPECT_EQ(s.Attribute(35, 6), 15 + 16 * 1);    // Title
    EXPECT_EQ(s.Attribute(25, 8), 10 + 16 * 1);    // Heading: the labels
    EXPECT_EQ(s.Attribute(30, 14), 14 + 16 * 1);   // Normal: the texts
    EXPECT_EQ(s.Attribute(23, 5), 14 + 16 * 1);    // the frame in Normal
    // A cell far outside the menu frame, which shows that the clearing itself used the colour
    // pair.
    EXPECT_EQ(s.Attribute(80, 20), 14 + 16 * 1);   // the cleared screen in Normal
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(folder.Read("MAIN.ACT"), accounts) << "the account file is only written by the account screen";
    EXPECT_EQ(folder.Read("STOCKS.STK"), stocks);
}

TEST(Startup, StartsThatEndAtOnceLeaveTheirMessageReadableAfterTheEnd) {
    struct Case {
        const char* Story;
        std::vector<E2eFile> Files;
        std::vector<std::pair<std::string, std::string>> Questions;   // asked in this order, and the answer
        std::string Message;                                          // on the normal screen after the end
        int ExitCode;
        // Must be listed in the order Names returns, here capitals before small letters.
        std::vector<std::string> FilesAfter;
    };
    // Far below the 5440 bytes of a full account file, so reading it fails.
    const std::string shortAccounts(100, 'A');
    // The cases also fix the order of the start: the settings file is made first, then the names
    // file is looked for, then the account file is asked about or read. With an empty answer
    // nothing follows the question, so its last blank is not in the screen text; hence the cut to
    // 57 characters.
    const Case cases[] = {
        {"declining the settings file", {NamesFile()}, {{ConfigQuestion, "n"}}, ConfigQuestion + "n", 0, {"kv53.nms"}},
        {"an empty answer declines too",
         {NamesFile()},
         {{ConfigQuestion, ""}},
         ConfigQuestion.substr(0, 57),
         0,
         {"kv53.nms"}},
        {"no fund names file",
         {},
         {{ConfigQuestion, "Y"}},
         "Can't find KVXX.NMS... See documentation to create it.",
         0,
         {"kv53.cnf"}},
        {"a leading blank declines the account file",
         {NamesFile()},
         {{ConfigQuestion, "Y"}, {AccountQuestion, " y"}},
         AccountQuestion,
         0,
         {"kv53.cnf", "kv53.nms"}},
        {"an account file of 100 bytes",
         {NamesFile(), {"MAIN.ACT", shortAccounts}},
         {{ConfigQuestion, "Y"}},
         "Runtime error 100",
         100,
         {"MAIN.ACT", "kv53.cnf", "kv53.nms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Story);
        E2eSession s({.Files = c.Files});
        for (const auto& [question, answer] : c.Questions) {
            // ASSERT leaves the whole test: once a question fails to appear, the answers after it
            // would go to the wrong place.
            ASSERT_TRUE(s.WaitForText(question, 24));
            Answer(s, answer);
        }
        // The message is looked for on the screen that remains after the end, so the exit has to
        // come first.
        EXPECT_EQ(s.WaitForExit(), c.ExitCode);
        EXPECT_TRUE(s.ScreenHas(c.Message)) << s.ScreenText();
        EXPECT_TRUE(s.CursorVisible());
        EXPECT_EQ(s.Folder().Names(), c.FilesAfter);
    }
    // The short account file is left as it was.
    E2eSession s({.Files = {NamesFile(), {"MAIN.ACT", shortAccounts}}});
    ASSERT_TRUE(s.WaitForText(ConfigQuestion, 24));
    Answer(s, "Y");
    EXPECT_EQ(s.WaitForExit(), 100);
    EXPECT_EQ(s.Folder().Read("MAIN.ACT"), shortAccounts);
}

TEST(Startup, WithoutATerminalItEndsWithCode1BeforeTouchingAnyFile) {
    TempFolder folder;
    folder.Write(NamesFile());
    // The input would say yes to all three questions, so a program that read its answers from the
    // pipe would leave files behind.
    PipedRun run = RunPiped(folder, {}, "Y\rY\rY\r");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, "");
    // Must come before the next check: on empty text find gives npos, and size() - 1 wraps round
    // to that same value, so the comparison would pass.
    ASSERT_FALSE(run.Stderr.empty());
    // The first line end is also the last character, so there is exactly one line.
    EXPECT_EQ(run.Stderr.find('\n'), run.Stderr.size() - 1) << "one line: " << run.Stderr;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kv53.nms"});
}

}   // namespace

namespace {

constexpr char UsageLine[] = "Usage: kalvano [-h | --help] [-V | --version] [FOLDER]\n";
// The sequence that switches an xterm-like terminal to its alternate screen; finding it in the
// output means that the program took the terminal over.
constexpr char EnterAlternateScreen[] = "\x1b[?1049h";

// A mistyped option must not start a session that creates files in the folder
// it was typed in; nor must it depend on there being a terminal.
TEST(Startup, AnUnknownArgumentEndsWithCode2AndTheUsageLineLeavingAnEmptyFolderEmpty) {
    // Each list must end with the argument complained about, since the loop takes the last one as
    // the expected culprit. The longer lists show that a valid option or folder before it does not
    // save the command line.
    const std::vector<std::vector<std::string>> commandLines = {
        {"-x"}, {"--colour"}, {"-"}, {"--"}, {"-hV"}, {"--help", "-q"}, {"-V", "extra"}, {".", "extra"},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        std::string shown = arguments.back();
        SCOPED_TRACE("kalvano ... " + shown);
        std::string complaint = "kalvano: unknown argument '" + shown + "'";
        {
            E2eSession s({.Arguments = arguments});
            EXPECT_EQ(s.WaitForExit(), 2);
            EXPECT_TRUE(s.ScreenHas(complaint)) << s.ScreenText();
            // On the terminal the lines are searched for one by one, without the line end; the
            // piped run below compares the exact bytes.
            EXPECT_TRUE(s.ScreenHas("Usage: kalvano [-h | --help] [-V | --version] [FOLDER]")) << s.ScreenText();
            EXPECT_EQ(s.Output().find(EnterAlternateScreen), std::string::npos) << "the terminal is not taken";
            EXPECT_EQ(s.Folder().Names(), std::vector<std::string>{});
        }
        TempFolder folder;
        PipedRun run = RunPiped(folder, arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stdout, "");
        EXPECT_EQ(run.Stderr, complaint + "\n" + UsageLine);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    }
}

TEST(Startup, HelpAndVersionAnswerOnStandardOutputAndEndWith0WithoutATerminal) {
    const struct {
        std::vector<std::string> Arguments;
        // Compared as a prefix, because the help goes on after its usage line.
        std::string Starts;
    } cases[] = {
        {{"-h"}, UsageLine},
        {{"--help"}, UsageLine},
        {{"-V"}, std::string("kalvano ") + KALVANO_VERSION + "\n"},
        {{"--version"}, std::string("kalvano ") + KALVANO_VERSION + "\n"},
        {{"--version", "-h"}, std::string("kalvano ") + KALVANO_VERSION + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        TempFolder folder;
        PipedRun run = RunPiped(folder, c.Arguments);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Stdout.substr(0, c.Starts.size()), c.Starts);
        EXPECT_EQ(run.Stderr, "");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    }
    TempFolder folder;
    // The loop compares just the beginning; here the version line must be the whole output.
    EXPECT_EQ(RunPiped(folder, {"-V"}).Stdout, std::string("kalvano ") + KALVANO_VERSION + "\n");
    EXPECT_NE(RunPiped(folder, {"-h"}).Stdout.find("-V, --version"), std::string::npos);
}

// An answer lost on a full disk is no success.
TEST(Startup, HelpAndVersionThatCannotBeWrittenEndWith1AndSaySo) {
    TempFolder folder;
    for (const char* option : {"-h", "--help", "-V", "--version"}) {
        SCOPED_TRACE(option);
        // Standard error into the pipe, then standard output onto the full device.
        std::string command = "cd " + folder.Path + " && " KALVANO_BINARY " " + option + " 2>&1 >/dev/full";
        std::string err;
        // The pipe carries the shell's standard output, which the redirection has turned into the
        // program's standard error.
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, run)) err += buffer;
        // pclose gives a wait status, not an exit code, so WIFEXITED must hold before WEXITSTATUS
        // means anything. The shell passes on the code of its last command, the program.
        int status = pclose(run);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(err, "kalvano: cannot write to standard output: No space left on device\n");
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// kalvano FOLDER works there as if started there: the files are read and
// made in FOLDER, nothing in the folder it was started from.
TEST(Startup, AFolderArgumentIsTheFolderItWorksIn) {
    TempFolder folder;
    std::filesystem::create_directory(folder.PathOf("portfolio"));
    // A second folder serves as a source: the names file is written there, then copied into the
    // subfolder under test.
    TempFolder files;
    files.Write(NamesFile());
    std::filesystem::copy_file(files.PathOf("kv53.nms"), folder.PathOf("portfolio/kv53.nms"));
    {
        // The folder is given by its bare name, so it must be found from the folder the program is
        // started in; the second start gives the path from PathOf instead.
        E2eSession s({.Folder = &folder, .Arguments = {"portfolio"}});
        AnswerFirstStartQuestions(s);
        ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
        s.Press("Enter");
        ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
        s.Press("F10");
        ASSERT_EQ(s.WaitForExit(), 0);
    }
    // Still nothing but the subfolder: no file was made beside it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"portfolio"});
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf("portfolio")))
        made.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf", "kv53.nms"}));
    // Started there again it asks nothing: the files are found in FOLDER.
    E2eSession again({.Folder = &folder, .Arguments = {folder.PathOf("portfolio")}});
    ASSERT_TRUE(again.WaitForText("K A L V A N O", 4));
    EXPECT_EQ(again.Output().find("Can't find"), std::string::npos);
}

TEST(Startup, AFolderArgumentThatIsNoFolderEndsWithCode2) {
    TempFolder folder;
    folder.Write({"notes.txt", "x"});
    // An empty argument is not the same as none: it is refused like a missing folder, with nothing
    // between the colons.
    const struct {
        const char* Argument;
        const char* Complaint;
    } cases[] = {
        {"notes.txt", "kalvano: notes.txt: not a folder\n"},
        {"missing", "kalvano: missing: No such file or directory\n"},
        {"", "kalvano: : No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument);
        PipedRun run = RunPiped(folder, {c.Argument});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stdout, "");
        EXPECT_EQ(run.Stderr, std::string(c.Complaint) + UsageLine);
        // Also shows that a missing folder is not created.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"notes.txt"});
    }
}

}   // namespace
