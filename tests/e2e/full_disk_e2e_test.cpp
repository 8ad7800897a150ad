// SPDX-License-Identifier: MIT
// A save on a full disk, shown by a file size limit below the file's size, end
// to end: F10 leaves the account screen, the program ends with "Runtime error
// 101" and exit code 101, gives the terminal and the port back and leaves the
// old file as it was, with nothing beside it: the edits that no .save could
// take are named on standard error.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_lists.h"
#include "core/date.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/file_size_limit.h"
#include "support/record_files.h"

namespace {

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
    PutOneAccountUser();
    std::string accounts = std::string(TableBytes(Lists.Accounts));
    TempFolder folder;
    folder.WriteAll(FilesOfTheTables());

    // The program inherits the limit; the test lifts it again at once.
    signal(SIGXFSZ, SIG_IGN);
    LimitFileSize(2000);
    E2eSession s({.Folder = &folder});
    LiftFileSizeLimit();
    std::string lock = s.ModemLockPath();

    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 101);
    EXPECT_TRUE(s.ScreenHas("Runtime error 101"));
    ExpectTerminalGivenBack(s.Output());
    size_t given = s.Output().rfind("\x1b[?1049l");
    EXPECT_NE(s.Output().find("kalvano: the unsaved changes to MAIN.ACT could not be kept as MAIN.ACT.save: "
                              "File too large",
                              given),
              std::string::npos)
        << "the lost edits are named after the terminal is back";
    EXPECT_EQ(folder.Read("MAIN.ACT"), accounts);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf", "kv53.nms"}));
    EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the port was let go";
}

}   // namespace
