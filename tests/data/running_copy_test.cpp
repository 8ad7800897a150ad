// SPDX-License-Identifier: MIT
// An import never writes into a folder that a running kalvano holds: that
// copy would later save its own list over the imported one.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_lists.h"
#include "data_tool.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/folder_owner.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

constexpr char ListCsv[] =
    "FundNumber,Description,AccountNumber,SecurityCode,Shares,Price,Yield,Value\r\n"
    "315,Imported Fund,0001234567,1234,412.5,18.37,0.85,7577.625\r\n";

TEST(ImportBesideARunningCopy, IsRefusedUntilTheCopyEndsThenTaken) {
    PutOneAccountUser();
    TempFolder folder;
    folder.Write({"kv53.cnf", BytesOf(Settings)});
    folder.Write({"MAIN.ACT", std::string(TableBytes(Lists.Accounts))});
    folder.Write({"STOCKS.STK", std::string(TableBytes(Lists.Stocks))});
    folder.Write(NamesFile());
    folder.Write({"in.csv", ListCsv});
    const std::string before = folder.Read("MAIN.ACT");

    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));

    ToolRun refused = RunData(folder, {"import", "--force", "in.csv", "MAIN.ACT"});
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_EQ(refused.Err, "kalvano-data: " + std::filesystem::canonical(folder.Path).string() +
                               " is in use by a running copy of kalvano (process " + std::to_string(s.Pid) +
                               "): nothing written to MAIN.ACT\n");
    EXPECT_EQ(folder.Read("MAIN.ACT"), before);

    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    ToolRun taken = RunData(folder, {"import", "--force", "in.csv", "MAIN.ACT"});
    EXPECT_EQ(taken.Exit, 0) << taken.Err;
    EXPECT_NE(folder.Read("MAIN.ACT").find("Imported Fund"), std::string::npos);
}

TEST(ImportBesideARunningCopy, FindsTheFolderHeldWhereNoLockFileCouldBeMade) {
    TempFolder folder;
    folder.Write({"in.csv", ListCsv});
    chmod(folder.Path.c_str(), 0555);
    // A copy in a folder that takes no new entry (it runs as nobody in a folder
    // of mode 0555, so no lock file can be made) holds the folder itself, and
    // that is what the import finds.
    pid_t holder = StartFolderOwner(folder.Path, true, true);
    chmod(folder.Path.c_str(), 0700);   // for the run's own output files; the copy keeps the folder
    ASSERT_GT(holder, 0) << "the copy could not take the folder without a lock file";
    ToolRun refused = RunData(folder, {"import", "in.csv", "MAIN.ACT"});
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_EQ(refused.Err, "kalvano-data: " + std::filesystem::canonical(folder.Path).string() +
                               " is in use by a running copy of kalvano: nothing written to MAIN.ACT\n");
    EXPECT_FALSE(folder.Exists("MAIN.ACT"));
}

}   // namespace
