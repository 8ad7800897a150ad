// SPDX-License-Identifier: MIT
// Saves on a full disk, shown by a file size limit below the file's size: the
// save ends the program with "Runtime error 101" and exit code 101 and leaves
// the old file as it was, byte for byte, with nothing beside it. Once for each
// saved file in a child, and once end to end when F10 leaves the account screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Only the soft limit, so the test process can lift it again.
void LimitFileSize(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void LiftFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// In a death test the screen goes with the child: show it on stderr.
void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    return names;
}

struct FullDiskCase {
    const char* Label;
    const char* Name;
    rlim_t Limit;   // below the file's size
    void (*Change)();
    void (*Save)();
};

const FullDiskCase FullDiskCases[] = {
    {"AccountFile", "MAIN.ACT", 68 * 30, [] { Assign(Accounts[1].Description, "changed"); },
     [] { SaveListTable(ListKind::Accounts); }},
    {"StockFile", "STOCKS.STK", 60 * 30, [] { Assign(Stocks[1].Name, "changed"); },
     [] { SaveListTable(ListKind::Stocks); }},
    {"SettingsFile", "kv53.cnf", 40, [] { Assign(Settings.PhoneNumber, "555-0100"); }, SaveSettings},
};

class FullDiskTest : public TempDirTest, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen(true);
        FailWritesAfter(-1);
        SetDefaultSettings();
        ClearListTable(ListKind::Accounts);
        ClearListTable(ListKind::Stocks);
    }
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.Name; }

TEST_P(FullDiskTest, ASaveOverTheFileSizeLimitEndsWithError101AndKeepsTheOldFile) {
    const FullDiskCase& c = GetParam();
    c.Save();
    std::string old = ReadFileBytes(c.Name);
    ASSERT_GT(old.size(), c.Limit);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            LimitFileSize(c.Limit);
            c.Change();
            c.Save();
        },
        ::testing::ExitedWithCode(101), "Runtime error 101");
    EXPECT_EQ(ReadFileBytes(c.Name), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{c.Name});
}

INSTANTIATE_TEST_SUITE_P(EverySavedFile, FullDiskTest, ::testing::ValuesIn(FullDiskCases),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.Label; });

// The last bytes a terminal program writes as it gives the terminal back:
// the normal screen, the cursor shown, the keypad let go.
void ExpectTerminalGivenBack(const std::string& output) {
    size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
    EXPECT_EQ(output.find("\x1b[?1049h", left), std::string::npos);
    size_t shown = output.rfind("\x1b[?25h");
    ASSERT_NE(shown, std::string::npos) << "the cursor was never shown again";
    size_t hidden = output.rfind("\x1b[?25l");
    EXPECT_TRUE(hidden == std::string::npos || hidden < shown) << "the cursor was left hidden";
}

TEST(FullDiskE2e, F10OnTheAccountScreenWithTheDiskFullEndsWithError101AndTheOldFileStays) {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearListTable(ListKind::Accounts);
    ClearListTable(ListKind::Stocks);
    Assign(Accounts[1].FundNumber, "315");
    Assign(Accounts[1].Description, "Growth Fund");
    std::string accounts = TableBytes(Accounts);
    TempFolder folder;
    for (const E2eFile& file : std::vector<E2eFile>{
             {"kv53.cnf", BytesOf(Settings)}, {"MAIN.ACT", accounts}, {"STOCKS.STK", TableBytes(Stocks)}, NamesFile()})
        folder.Write(file);

    // The program inherits the limit; the test lifts it again at once.
    signal(SIGXFSZ, SIG_IGN);
    LimitFileSize(2000);
    E2eSession s({.Folder = &folder});
    LiftFileSizeLimit();
    std::string lock = "/run/lock/LCK.." + s.ModemPath().substr(s.ModemPath().rfind('/') + 1);

    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 101);
    EXPECT_TRUE(s.ScreenHas("Runtime error 101"));
    ExpectTerminalGivenBack(s.Output());
    EXPECT_EQ(folder.Read("MAIN.ACT"), accounts);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf", "kv53.nms"}));
    EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the port was let go";
}

}   // namespace
