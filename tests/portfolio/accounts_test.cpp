// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "portfolio/list_files.h"
#include "portfolio/table_file.h"
#include "state/loaders.h"

namespace {

using AccountsTest = ListFileTest<AccountFiles>;

TEST_F(AccountsTest, DecliningToCreateTheFileEndsTheProgramWithoutOne) {
    Assign(Settings.AccountFileName, "IRA");
    for (const char* answer : {"n\r", "\r"}) {
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                Type(answer);
                LoadAccounts(Lists.Accounts);
            },
            ::testing::ExitedWithCode(0), "Can't find Account File IRA.ACT - shall I create it \\? \\(Y/N\\)")
            << answer;
        EXPECT_TRUE(std::filesystem::is_empty(".")) << answer;
    }
}

TEST_F(AccountsTest, AFileThatCannotBeCreatedIsReportedAndEndsTheProgram) {
    std::filesystem::create_directory("MAIN.ACT");   // neither readable nor replaceable as a file
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            Type("Y\rx");
            LoadAccounts(Lists.Accounts);
        },
        ::testing::ExitedWithCode(0),
        "Y\nCan't write that file...\nErase KVXX.CNF and run Setup from main menu.\n +Strike any key to continue...");
}

// A file that is there but may not be read or written is never replaced by the
// blank file the create question offers (a save renames a new file over it,
// which the folder alone would allow).
TEST_F(AccountsTest, AFileTheUserMayNotWriteIsNeverReplaced) {
    const std::string old = AccountsTest::FileBytes({{1, "315"}, {2, "END"}});
    WriteFileBytes("MAIN.ACT", old);
    chmod("MAIN.ACT", 0);
    chmod(".", 0777);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(99);   // as nobody, when run as root
            Type("Y\rx");
            LoadAccounts(Lists.Accounts);
        },
        ::testing::ExitedWithCode(0), "Can't write that file...");
    chmod("MAIN.ACT", 0600);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), old);
}

TEST_F(AccountsTest, RecordsAfterTheEightiethAreIgnoredAndTheFileIsLeftAlone) {
    std::string bytes = AccountsTest::FileBytes({{2, "END"}}) + AccountsTest::FileBytes({}).substr(0, 68);
    WriteFileBytes("MAIN.ACT", bytes);
    LoadAccounts(Lists.Accounts);
    EXPECT_EQ(Lists.Accounts.Count, 1);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), bytes);
    SaveList(Lists.Accounts);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT").size(), 80u * 68u);
}

}   // namespace
