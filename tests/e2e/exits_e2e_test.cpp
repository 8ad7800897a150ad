// SPDX-License-Identifier: MIT
// Every way out of the real program, end to end: F10, a declined question, a
// run-time error, SIGTERM, SIGHUP, SIGQUIT and the terminal hanging up. Each
// gives the terminal back (normal screen, cursor shown, the modes the shell
// had), lets go of the modem line (its lock gone), ends with its own exit code
// (128 + the signal for a signal), and leaves the account and stock files as
// the last F10 wrote them, with no temporary file. Every ending signal and the
// hang-up keep the unsaved edits beside the file (NAME.ACT.save), offered back
// at the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

struct UserFiles {
    std::string Settings;
    std::string Accounts;
    std::string Stocks;
};

// A returning user with one account and one stock.
UserFiles ReturningUser() {
    PutOneAccountUser();
    Assign(StockAt(Lists.Stocks, 1).Symbol, "ABC");
    Assign(StockAt(Lists.Stocks, 1).Name, "Alpha Beta");
    return {BytesOf(Settings), std::string(TableBytes(Lists.Accounts)), std::string(TableBytes(Lists.Stocks))};
}

void WriteFolder(const TempFolder& folder, const UserFiles& files) {
    folder.Write({"kv53.cnf", files.Settings});
    folder.Write({"MAIN.ACT", files.Accounts});
    folder.Write({"STOCKS.STK", files.Stocks});
    folder.Write(NamesFile());
}

// The name of the program's terminal. The terminal stays while the harness
// holds its other side, so its modes can be read after the program's end,
// also when the program ended before the test could look at it.
std::string TerminalName(const E2eSession& s) {
    if (s.TerminalPath().empty()) ADD_FAILURE() << "the program has no terminal";
    return s.TerminalPath();
}

int OpenTerminal(const std::string& name) { return open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); }

bool LineEditingOn(const std::string& terminalName) {
    int terminal = OpenTerminal(terminalName);
    termios modes{};
    bool got = terminal >= 0 && tcgetattr(terminal, &modes) == 0;
    if (terminal >= 0) close(terminal);
    return got && (modes.c_lflag & ICANON);
}

// Whether the program holds the modem's device open now.
bool HoldsModem(const E2eSession& s) {
    std::string fdFolder = "/proc/" + std::to_string(s.Pid) + "/fd/";
    for (int fd = 0; fd < 64; ++fd) {
        char target[256] = {};
        ssize_t n = readlink((fdFolder + std::to_string(fd)).c_str(), target, sizeof target - 1);
        if (n > 0 && s.ModemPath() == target) return true;
    }
    return false;
}

// On the account screen with the port open and an item added but not saved.
void EditAccountsUnsaved(E2eSession& s) {
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(s.WaitForModem("ATM1 S11=70;\r"));
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
}

void ExpectTerminalGivenBack(const E2eSession& s, const std::string& terminalName) {
    const std::string& output = s.Output();
    size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
    EXPECT_EQ(output.find("\x1b[?1049h", left), std::string::npos) << "the alternate screen was entered again";
    size_t shown = output.rfind("\x1b[?25h");
    size_t hidden = output.rfind("\x1b[?25l");
    ASSERT_NE(shown, std::string::npos) << "the cursor was never shown again";
    EXPECT_TRUE(hidden == std::string::npos || hidden < shown) << "the cursor was left hidden";
    size_t keypadOn = output.rfind("\x1b[?1h");
    size_t keypadOff = output.rfind("\x1b[?1l");
    EXPECT_TRUE(keypadOn == std::string::npos || (keypadOff != std::string::npos && keypadOn < keypadOff))
        << "the cursor keys were left in application mode";
    int terminal = OpenTerminal(terminalName);
    ASSERT_GE(terminal, 0) << terminalName;
    termios modes{};
    int got = tcgetattr(terminal, &modes);
    close(terminal);
    ASSERT_EQ(got, 0);
    EXPECT_TRUE(modes.c_lflag & ICANON) << "line editing not given back";
    EXPECT_TRUE(modes.c_lflag & ECHO) << "echo not given back";
    EXPECT_TRUE(modes.c_lflag & ISIG) << "signal keys not given back";
    EXPECT_TRUE(modes.c_oflag & OPOST) << "output processing not given back";
}

// A list saved on the way out has its history beside it.
void ExpectFilesAsSaved(const TempFolder& folder, const UserFiles& files, bool editsKept = false,
                        bool accountsSaved = false) {
    EXPECT_EQ(folder.Read("MAIN.ACT"), files.Accounts);
    EXPECT_EQ(folder.Read("STOCKS.STK"), files.Stocks);
    EXPECT_EQ(folder.Read("kv53.cnf"), files.Settings);
    std::vector<std::string> names = {"MAIN.ACT", "STOCKS.STK", "kv53.cnf", "kv53.nms"};
    if (editsKept) names = {"MAIN.ACT", "MAIN.ACT.save", "STOCKS.STK", "kv53.cnf", "kv53.nms"};
    if (accountsSaved) names.insert(names.begin() + 1, "MAIN.ACT.history");
    EXPECT_EQ(folder.Names(), names) << "no temporary file, no core file";
}

// The account table of a kept .save file: the returning user's with the item
// that EditAccountsUnsaved added.
void ExpectAddedItemKept(const TempFolder& folder) {
    std::string kept = folder.Read("MAIN.ACT.save");
    ASSERT_EQ(kept.size(), sizeof(FundAccount) * TableSlots);
    FundAccount second;
    std::memcpy(&second, kept.data() + sizeof(FundAccount), sizeof second);
    EXPECT_EQ(Text(second.FundNumber), "000") << "the added item was kept";
    EXPECT_EQ(folder.Mode("MAIN.ACT.save"), 0600) << "it holds security codes";
}

struct SignalCase {
    const char* Name;
    int Signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.Name; }

class SignalExitE2e : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalExitE2e, ASignalOnTheAccountScreenWritesNoListAndGivesBackTheTerminalAndTheLine) {
    UserFiles files = ReturningUser();
    TempFolder folder;
    WriteFolder(folder, files);
    E2eSession s({.Folder = &folder});
    std::string terminal = TerminalName(s);
    EditAccountsUnsaved(s);
    EXPECT_FALSE(LineEditingOn(terminal)) << "the program reads its keys raw";
    EXPECT_TRUE(HoldsModem(s));
    bool lockable = access("/run/lock", W_OK) == 0;
    if (lockable) {
        EXPECT_EQ(access(s.ModemLockPath().c_str(), F_OK), 0) << "the line is locked while the port is open";
    }

    s.Kill(GetParam().Signal);
    EXPECT_EQ(s.WaitForExit(), 128 + GetParam().Signal);
    ExpectTerminalGivenBack(s, terminal);
    EXPECT_TRUE(s.ScreenHas("1 315 Growth Fund")) << "the last screen stays readable\n" << s.ScreenText();
    EXPECT_NE(access(s.ModemLockPath().c_str(), F_OK), 0) << "the lock of the line is gone";
    ExpectFilesAsSaved(folder, files, true);
    ExpectAddedItemKept(folder);
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SignalExitE2e,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGQUIT", SIGQUIT}, SignalCase{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.Name; });

TEST(ExitsE2e, TheTerminalHangingUpEndsTheProgramAsSighupWouldAndKeepsTheEditsAside) {
    UserFiles files = ReturningUser();
    TempFolder folder;
    WriteFolder(folder, files);
    E2eSession s({.Folder = &folder});
    EditAccountsUnsaved(s);
    // What the kernel does to the program's side when the terminal window closes.
    int terminal = OpenTerminal(TerminalName(s));
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(ioctl(terminal, TIOCVHANGUP), 0) << std::strerror(errno);
    close(terminal);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGHUP);
    EXPECT_NE(access(s.ModemLockPath().c_str(), F_OK), 0) << "the lock of the line is gone";
    ExpectFilesAsSaved(folder, files, true);
    ExpectAddedItemKept(folder);
}

// The window closed by mistake: the edits come back at the next start, as
// unsaved edits that F10 on the list saves; or they are let go.
TEST(ExitsE2e, KeptEditsAreOfferedAtTheNextStartBeforeTheTitle) {
    constexpr const char* Question = "Unsaved changes to MAIN.ACT were kept. Restore them? (Y/N): ";
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "Y" : "N");
        UserFiles files = ReturningUser();
        TempFolder folder;
        WriteFolder(folder, files);
        {
            E2eSession s({.Folder = &folder});
            EditAccountsUnsaved(s);
            s.Kill(SIGHUP);
            ASSERT_EQ(s.WaitForExit(), 128 + SIGHUP);
        }
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(s.WaitForText(Question, 24));
        EXPECT_FALSE(s.ScreenHas("K A L V A N O")) << "asked before the title";
        s.Type(restore ? "Y" : "N");
        s.Press("Enter");
        ASSERT_TRUE(ReachMainMenu(s));
        EXPECT_EQ(folder.Read("MAIN.ACT"), files.Accounts) << "the answer writes no list";
        EXPECT_EQ(folder.Exists("MAIN.ACT.save"), restore) << "N lets them go";
        ASSERT_TRUE(EnterAccountScreen(s));
        EXPECT_EQ(s.ScreenHas(" 2 000 New Account"), restore);
        ASSERT_TRUE(BackToMainMenu(s));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
        EXPECT_FALSE(folder.Exists("MAIN.ACT.save")) << "saved with the list";
        std::string saved = folder.Read("MAIN.ACT");
        ASSERT_EQ(saved.size(), sizeof(FundAccount) * TableSlots);
        FundAccount second;
        std::memcpy(&second, saved.data() + sizeof(FundAccount), sizeof second);
        EXPECT_EQ(Text(second.FundNumber) == "000", restore);
    }
}

TEST(ExitsE2e, AKeptFileThatDoesNotHoldWholeRecordsIsReportedSetAsideAndNeverLoaded) {
    UserFiles files = ReturningUser();
    TempFolder folder;
    WriteFolder(folder, files);
    std::string broken = files.Accounts.substr(0, sizeof(FundAccount) * 3 + 10);
    folder.Write({"MAIN.ACT.save", broken});
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText("MAIN.ACT.save does not hold whole records: set aside as MAIN.ACT.save.bad", 24));
    EXPECT_FALSE(s.ScreenHas("Restore them?"));
    s.Type(" ");
    ASSERT_TRUE(ReachMainMenu(s));
    EXPECT_FALSE(folder.Exists("MAIN.ACT.save"));
    EXPECT_EQ(folder.Read("MAIN.ACT.save.bad"), broken);
    EXPECT_EQ(folder.Read("MAIN.ACT"), files.Accounts);
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
}

// SIGTERM and SIGHUP at random moments of a storm of arrow and page keys (each
// one that finds no item beeps, with its pauses): the program ends every time
// within 3 s, with the terminal and the line given back.
TEST(ExitsE2e, SignalsAtRandomMomentsOfAKeyStormEndTheProgramPromptlyEveryTime) {
    const char* storm[] = {"OA", "OB", "[5~", "[6~", "OC", "OD"};
    uint32_t state = 20261221;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int run = 0; run < 12; ++run) {
        int signal = run % 2 == 0 ? SIGTERM : SIGHUP;
        SCOPED_TRACE("run " + std::to_string(run) + ", " + strsignal(signal));
        UserFiles files = ReturningUser();
        TempFolder folder;
        WriteFolder(folder, files);
        E2eSession s({.Folder = &folder});
        std::string terminal = TerminalName(s);
        ASSERT_TRUE(ReachMainMenu(s));
        s.Press(run % 3 == 0 ? "F3" : "F1");
        ASSERT_TRUE(s.WaitForModem("ATM1 S11=70;\r"));
        int moments = 5 + static_cast<int>(next() % 60);
        for (int i = 0; i < moments; ++i) {
            std::string burst;
            for (int k = 1 + static_cast<int>(next() % 30); k > 0; --k) burst += storm[next() % std::size(storm)];
            s.Type(burst);
            usleep(static_cast<useconds_t>(next() % 8000));
        }
        auto sent = std::chrono::steady_clock::now();
        s.Kill(signal);
        EXPECT_EQ(s.WaitForExit(3), 128 + signal);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_LT(took, 3.0);
        ExpectTerminalGivenBack(s, terminal);
        EXPECT_NE(access(s.ModemLockPath().c_str(), F_OK), 0) << "the lock of the line is gone";
    }
}

TEST(ExitsE2e, F10SavesTheEditsThenLeavesTheMenuWithCode0AndHangsUp) {
    UserFiles files = ReturningUser();
    TempFolder folder;
    WriteFolder(folder, files);
    E2eSession s({.Folder = &folder});
    std::string terminal = TerminalName(s);
    EditAccountsUnsaved(s);
    ASSERT_TRUE(BackToMainMenu(s));
    std::string saved = folder.Read("MAIN.ACT");
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    ExpectTerminalGivenBack(s, terminal);
    EXPECT_EQ(s.ScreenText().find_first_not_of('\n'), std::string::npos) << "F10 leaves an empty screen";
    EXPECT_EQ(s.ModemBytes().substr(s.ModemBytes().size() - 6), "ATH0;\r");
    EXPECT_NE(access(s.ModemLockPath().c_str(), F_OK), 0);

    files.Accounts = saved;
    ExpectFilesAsSaved(folder, files, false, true);
    ASSERT_EQ(saved.size(), sizeof(FundAccount) * TableSlots);
    FundAccount second;
    std::memcpy(&second, saved.data() + sizeof(FundAccount), sizeof second);
    EXPECT_EQ(Text(second.FundNumber), "000") << "the added item was saved";
}

// Starts that end before the menu: the port is never opened, nothing is written.
struct EarlyEndCase {
    const char* Name;
    std::string AccountFile;   // as placed in the folder; empty: none
    const char* Question;      // answered "N"; nullptr: none asked
    const char* Message;       // readable on the normal screen after the end
    int ExitCode;
    const char* Cause = nullptr;   // written to standard error after the terminal is back
};

void PrintTo(const EarlyEndCase& c, std::ostream* out) { *out << c.Name; }

class EarlyEndE2e : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEndE2e, AnEndBeforeTheMenuGivesBackTheTerminalWithItsCodeAndWritesNothing) {
    const EarlyEndCase& c = GetParam();
    UserFiles files = ReturningUser();
    files.Accounts = c.AccountFile;
    TempFolder folder;
    WriteFolder(folder, files);
    if (c.AccountFile.empty()) std::remove(folder.PathOf("MAIN.ACT").c_str());
    std::vector<std::string> before = folder.Names();
    E2eSession s({.Folder = &folder});
    std::string terminal = TerminalName(s);
    if (c.Question) {
        ASSERT_TRUE(s.WaitForText(c.Question));
        s.Type("N");
        s.Press("Enter");
    }
    EXPECT_EQ(s.WaitForExit(), c.ExitCode);
    ExpectTerminalGivenBack(s, terminal);
    EXPECT_TRUE(s.ScreenHas(c.Message)) << s.ScreenText();
    if (c.Cause) {
        size_t restored = s.Output().rfind("\x1b[?1049l");
        size_t cause = s.Output().find(c.Cause);
        ASSERT_NE(cause, std::string::npos) << s.ScreenText();
        EXPECT_GT(cause, restored) << "the cause follows the terminal's restore";
    }
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(folder.Read("MAIN.ACT"), c.AccountFile);
    EXPECT_EQ(s.ModemBytes(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EachEarlyEnd, EarlyEndE2e,
    ::testing::Values(EarlyEndCase{"DeclinedQuestion", "",
                                   "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)",
                                   "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)", 0},
                      EarlyEndCase{"RunTimeError", std::string(100, 'x'), nullptr, "Runtime error 100", 100,
                                   "kalvano: Runtime error 100: MAIN.ACT: read past the end of the file"}),
    [](const ::testing::TestParamInfo<EarlyEndCase>& info) { return info.param.Name; });

}   // namespace
