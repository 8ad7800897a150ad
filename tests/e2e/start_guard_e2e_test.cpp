// SPDX-License-Identifier: MIT
// The start of the real program never waits on a file that is no file: a
// FIFO under the name of a kept edits file is passed over, a lock name that
// is no regular file is refused on one line; and an ending signal ends the
// program at each wait of the start, before the title is shown.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

struct UserFiles {
    std::string Accounts;
    std::string Stocks;
};

// A returning user's folder: settings, one account, one stock, the fund names.
UserFiles WriteReturningUser(const TempFolder& folder) {
    PutOneAccountUser();
    Assign(StockAt(Lists.Stocks, 1).Symbol, "ABC");
    UserFiles files{std::string(TableBytes(Lists.Accounts)), std::string(TableBytes(Lists.Stocks))};
    folder.Write({"kv53.cnf", BytesOf(Settings)});
    folder.Write({"MAIN.ACT", files.Accounts});
    folder.Write({"STOCKS.STK", files.Stocks});
    folder.Write(NamesFile());
    return files;
}

TEST(StartGuardE2e, AFifoNamedAsKeptEditsIsPassedOverAndTheStartGoesOn) {
    TempFolder folder;
    UserFiles files = WriteReturningUser(folder);
    ASSERT_EQ(mkfifo(folder.PathOf("MAIN.ACT.save").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.PathOf("STOCKS.STK.save").c_str(), 0600), 0);
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4)) << "the start waited on a FIFO";
    EXPECT_FALSE(s.ScreenHas("Restore them?"));
    s.Kill(SIGTERM);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.PathOf("MAIN.ACT.save"))) << "left as it was";
    EXPECT_EQ(folder.Read("MAIN.ACT"), files.Accounts);
    EXPECT_EQ(folder.Read("STOCKS.STK"), files.Stocks);
}

TEST(StartGuardE2e, ALockNameThatIsAFifoIsRefusedOnOneLine) {
    TempFolder folder;
    WriteReturningUser(folder);
    ASSERT_EQ(mkfifo(folder.PathOf("kv53.lck").c_str(), 0644), 0);
    PipedRun run = RunPiped(folder);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stderr, "kalvano: " + std::filesystem::canonical(folder.Path).string() +
                              "/kv53.lck is not a regular file: remove it, then start kalvano again\n");
    EXPECT_EQ(run.Stdout, "");
}

// The question about kept edits is the start's wait before the title.
TEST(StartGuardE2e, EachEndingSignalEndsTheProgramAtTheQuestionBeforeTheTitle) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder;
        UserFiles files = WriteReturningUser(folder);
        folder.Write({"MAIN.ACT.save", files.Accounts});
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(s.WaitForText("Restore them? (Y/N)", 24));
        s.Kill(signal);
        EXPECT_EQ(s.WaitForExit(), 128 + signal);
        EXPECT_EQ(folder.Read("MAIN.ACT.save"), files.Accounts) << "nothing decided, so the kept edits stay";
        EXPECT_FALSE(folder.Exists("kv53.lck"));
    }
}

}   // namespace
