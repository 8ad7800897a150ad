// SPDX-License-Identifier: MIT
// Saves on a full disk, shown by a file size limit below the file's size: the
// save ends the program with "Runtime error 101" and exit code 101 and leaves
// the old file as it was, byte for byte, with nothing beside it. Once for each
// saved file in a child (end to end: tests/e2e/full_disk_e2e_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/file_size_limit.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

struct FullDiskCase {
    const char* Label;
    const char* Name;
    rlim_t Limit;   // below the file's size
    void (*Change)();
    void (*Save)();
};

const FullDiskCase FullDiskCases[] = {
    {"AccountFile", "MAIN.ACT", 68 * 30, [] { Assign(AccountAt(Lists.Accounts, 1).Description, "changed"); },
     [] { SaveList(Lists.Accounts); }},
    {"StockFile", "STOCKS.STK", 60 * 30, [] { Assign(StockAt(Lists.Stocks, 1).Name, "changed"); },
     [] { SaveList(Lists.Stocks); }},
    {"SettingsFile", "kv53.cnf", 40, [] { Assign(Settings.PhoneNumber, "555-0100"); }, SaveSettings},
};

class FullDiskTest : public FreshFolderTest, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override {
        FreshFolderTest::SetUp();
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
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

}   // namespace
