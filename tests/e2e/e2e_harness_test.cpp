// SPDX-License-Identifier: MIT
// The end-to-end harness itself, checked against small shell programs whose
// terminal output is known exactly.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// Runs short shell scripts in an E2eSession and compares what the session reports, such as screen
// cells, colours, raw output, exit codes and modem bytes, with values worked out from the script.
// Shell turns a script into the options for /bin/sh -c, and a test may add files or environment
// before it builds the session from them. Scripts that end in a sleep keep the program running
// while the test reads its state; those that end by themselves are read after WaitForExit.
// FailuresOf lets a test require that the harness reports a failure, without failing itself.
E2eOptions Shell(const std::string& script) {
    E2eOptions options;
    options.Program = "/bin/sh";
    options.Arguments = {"-c", script};
    return options;
}

// Counts the failures a statement reports instead of failing the test.
template <typename Statement>
int FailuresOf(Statement statement) {
    // Declared outside the inner block because it must outlive the reporter. The block's end puts
    // the normal reporter back before the count is read.
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        statement();
    }
    return results.size();
}

TEST(E2eHarness, ProgramRunsInAnXtermOf80By25InItsOwnFolderWithTheGivenFiles) {
    // printf reuses its format for each argument, so a bar follows every value, and cat adds the
    // file's text without one. ${HOME:-none} prints none for an empty HOME as well as for an unset
    // one.
    E2eOptions options = Shell(
        "printf '%s|' \"$TERM\" \"$(stty size)\" \"$LC_ALL\" \"$EXTRA\" \"${HOME:-none}\";"
        " cat given.txt; printf made > made.txt");
    options.Files = {{"given.txt", "from the test"}};
    options.Environment = {{"EXTRA", "yes"}, {"HOME", ""}};
    E2eSession s(options);
    ASSERT_TRUE(s.Started());
    EXPECT_EQ(s.WaitForExit(), 0);
    // stty prints rows before columns, hence 25 80. The text fills 51 cells, and the three blanks
    // after it show that nothing follows.
    EXPECT_EQ(s.Row(1).substr(0, 54), "xterm-256color|25 80|C.UTF-8|yes|none|from the test   ");
    EXPECT_EQ(s.Folder().Read("made.txt"), "made");
    EXPECT_EQ(s.Folder().Size("given.txt"), 13);
    EXPECT_EQ(s.Folder().Names(), (std::vector<std::string>{"given.txt", "made.txt"}));
}

TEST(E2eHarness, DevicesPointIntoTheFolderSoNoTestReachesARealPortOrSpooler) {
    E2eSession s(Shell("printf '%s\\n' \"$KALVANO_COM2\" \"$KALVANO_LPT1\"; sleep 5"));
    ASSERT_TRUE(s.WaitForText("printer.out", 2));
    // The slash is kept, so the result compares directly with the working folder's path plus a
    // slash.
    std::string devices = s.PrinterPath().substr(0, s.PrinterPath().rfind('/') + 1);
    EXPECT_EQ(s.Row(1).rfind(devices, 0), 0u);
    EXPECT_EQ(s.Row(2).rfind(s.PrinterPath(), 0), 0u);
    EXPECT_NE(devices, s.Folder().Path + "/") << "the working folder holds only the program's files";
}

TEST(E2eHarness, ColoursReadBackAsDosNumbers) {
    struct Case {
        const char* Sgr;
        int Foreground, Background;
    };
    // The 16 ANSI colours in the two orders, bright backgrounds included.
    const Case cases[] = {
        {"0", 7, 0},      {"34;41", 1, 4},   {"31;44", 4, 1},   {"36;43", 3, 6},   {"33;46", 6, 3},
        {"32;45", 2, 5},  {"30;47", 0, 7},   {"93;44", 14, 1},  {"92;44", 10, 1},  {"96;44", 11, 1},
        {"97;44", 15, 1}, {"94;101", 9, 12}, {"91;104", 12, 9}, {"90;107", 8, 15}, {"7;93;44", 1, 14},
    };
    std::string script = "printf '";
    // Each case paints one X and then resets the colours, so case i stands in column i + 1 and
    // inherits nothing from the case before.
    for (const auto& c : cases) script += std::string("\\033[") + c.Sgr + "mX\\033[0m";
    script += "'; sleep 5";
    E2eSession s(Shell(script));
    ASSERT_TRUE(s.WaitForText(std::string(std::size(cases), 'X'), 1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Sgr);
        EXPECT_EQ(s.Foreground(int(i) + 1, 1), cases[i].Foreground);
        EXPECT_EQ(s.Background(int(i) + 1, 1), cases[i].Background);
        // ANSI and DOS swap the bits for red and blue. For 93;44, ANSI bright yellow 11 becomes 14
        // and blue 4 becomes 1, so the attribute is 14 + 16 * 1 = 30. The leading 7 in the last
        // case reverses the pair: 1 + 16 * 14 = 225.
        EXPECT_EQ(s.Attribute(int(i) + 1, 1), cases[i].Foreground + 16 * cases[i].Background);
    }
}

TEST(E2eHarness, BoxCharactersReadBackAsCodePage437) {
    E2eSession s(
        Shell("printf '\\342\\225\\224\\342\\225\\220\\342\\225\\227\\342\\226\\223"
              " \\303\\251\\302\\275\\342\\224\\202'; sleep 5"));
    ASSERT_TRUE(s.WaitForText("╔═╗▓", 1));
    // Row returns UTF-8, so 22 counts bytes: 12 for the first four characters, 1 for the blank, 7
    // for the next three and 2 blanks. RowCp437 has one byte per cell.
    EXPECT_EQ(s.Row(1).substr(0, 22), "╔═╗▓ é½│  ");
    EXPECT_EQ(s.RowCp437(1).substr(0, 9), "\xC9\xCD\xBB\xB2 \x82\xAB\xB3 ");
    EXPECT_EQ(s.RowCp437(1).size(), 80u);
    // Each code from 1 to 255 must survive the round trip, so no two of them may share a Unicode
    // character. A character outside the code page becomes a question mark.
    for (int c = 1; c < 256; ++c) EXPECT_EQ(Cp437FromUnicode(UnicodeFromCp437((unsigned char)c)), c) << c;
    EXPECT_EQ(Cp437FromUnicode(U'€'), '?');
}

TEST(E2eHarness, KeysArriveAsXtermSequences) {
    // The program echoes every byte it reads in hexadecimal, one key per line.
    E2eSession s(
        Shell("stty raw -echo; while :; do k=$(dd bs=16 count=1 2>/dev/null | od -An -tx1);"
              " printf '\\033[H\\033[2J%s' \"$k\"; done"));
    struct Case {
        const char* Key;
        const char* Bytes;
    };
    const Case cases[] = {
        {"F1", " 1b 4f 50"},
        {"F4", " 1b 4f 53"},
        {"F5", " 1b 5b 31 35 7e"},
        {"F10", " 1b 5b 32 31 7e"},
        {"Shift-F1", " 1b 5b 31 3b 32 50"},
        {"Up", " 1b 4f 41"},
        {"Left", " 1b 4f 44"},
        {"PgDn", " 1b 5b 36 7e"},
        {"Del", " 1b 5b 33 7e"},
        {"Alt-P", " 1b 70"},
        {"Enter", " 0d"},
        {"Backspace", " 7f"},
        {"Esc", " 1b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        s.Press(c.Key);
        // The two blanks after the bytes mark the end of the sequence. Without them the expected "
        // 1b" of Esc would also match the start of a longer sequence such as " 1b 70".
        ASSERT_TRUE(s.WaitUntil([&] { return s.Row(1).find(std::string(c.Bytes) + "  ") == 0; }, c.Bytes));
    }
    EXPECT_EQ(E2eSession::KeySequence("F11"), "");
    EXPECT_EQ(FailuresOf([&] { s.Press("Hyper-Q"); }), 1);
}

TEST(E2eHarness, CursorBellsAndRawOutputAreKept) {
    // Z is drawn at row 5, column 10, which leaves the cursor in column 11. Waiting for Z also
    // ensures that the bells and the hidden cursor before it have been handled.
    E2eSession s(Shell("printf 'secret\\a\\a\\033[?25l\\033[5;10HZ'; sleep 5"));
    ASSERT_TRUE(s.WaitForText("Z", 5));
    EXPECT_FALSE(s.CursorVisible());
    EXPECT_EQ(s.CursorColumn(), 11);
    EXPECT_EQ(s.CursorRow(), 5);
    EXPECT_EQ(s.Bells(), 2);
    EXPECT_NE(s.Output().find("secret\a\a\033[?25l"), std::string::npos);
}

TEST(E2eHarness, ScreenAfterTheEndIsTheNormalScreen) {
    // Text drawn on the alternate screen is gone; what is printed after leaving it stays.
    E2eSession s(Shell("printf '\\033[?1049hON ALT\\033[?1049lLEFT ON NORMAL\\n'; exit 0"));
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_TRUE(s.ScreenHas("LEFT ON NORMAL"));
    EXPECT_FALSE(s.ScreenHas("ON ALT"));
    // The raw output keeps the text that the screen has lost, so the two checks together show that
    // it was drawn and then removed.
    EXPECT_NE(s.Output().find("ON ALT"), std::string::npos);
}

TEST(E2eHarness, ExitCodesAndSignals) {
    struct Case {
        const char* Script;
        int Code;
    };
    // $$ is the shell's own process, so the script ends by the signal. The code is then 128 plus
    // the signal number, 143 for TERM and 129 for HUP.
    const Case cases[] = {{"exit 0", 0}, {"exit 100", 100}, {"kill -TERM $$", 128 + 15}, {"kill -HUP $$", 128 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        E2eSession s(Shell(c.Script));
        EXPECT_EQ(s.WaitForExit(), c.Code);
    }
}

TEST(E2eHarness, TimeOutsFailTheTestWithTheScreenAndKillTheProgram) {
    E2eSession s(Shell("echo waiting; sleep 30"));
    ASSERT_TRUE(s.WaitForText("waiting", 1));
    EXPECT_EQ(FailuresOf([&] { s.WaitForText("never", 0, 0.2); }), 1);
    int code = 0;
    // The wait that times out reports one failure, returns -1 and leaves the program stopped, long
    // before its sleep of 30 seconds would end.
    EXPECT_EQ(FailuresOf([&] { code = s.WaitForExit(0.2); }), 1);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(s.Running());
}

TEST(E2eHarness, ModemStandInReceivesWhatTheProgramSendsToCom1) {
    // The port is opened and closed once for each command, so this also checks that bytes from
    // separate openings are collected in order.
    E2eSession s(Shell("printf 'ATM1 S11=70;\\r' > \"$KALVANO_COM1\"; printf 'ATH0;\\r' > \"$KALVANO_COM1\"; sleep 5"));
    ASSERT_TRUE(s.WaitForModem("ATH0;\r"));
    EXPECT_EQ(s.ModemBytes(), "ATM1 S11=70;\rATH0;\r");
    s.ClearModemBytes();
    EXPECT_EQ(s.ModemBytes(), "");
}

TEST(E2eHarness, PipedRunHasNoTerminal) {
    TempFolder folder;
    // The script reaches exit 1 only if standard input is not a terminal; on a terminal the test
    // succeeds and the script would end with 0.
    PipedRun run =
        RunPiped(folder, {"-c", "read x; echo \"got $x\"; echo oops >&2; [ -t 0 ] || exit 1"}, "hi\n", "/bin/sh");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, "got hi\n");
    EXPECT_EQ(run.Stderr, "oops\n");
}

}   // namespace
