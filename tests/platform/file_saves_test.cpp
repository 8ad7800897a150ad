// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files_fixture.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "support/screen_test.h"

namespace {

TEST_F(FilesTest, ASaveLeavesTheOldFileUntilItIsClosed) {
    WriteFileBytes("MAIN.ACT", "old contents");
    DosFile file;
    ASSERT_EQ(CreateFile(file, "main.act", 4, ReportFailure, true), 0);
    ASSERT_EQ(WriteRecord(file, "new!", ReportFailure), 0);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "old contents");
    std::vector<std::string> during = Entries();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(IsTemporaryName(during[0]) && during[0].rfind(".MAIN.ACT.", 0) == 0) << during[0];
    EXPECT_EQ(ReadFileBytes(during[0]), "new!");
    ASSERT_EQ(CloseFile(file, ReportFailure), 0);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "new!");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
}

TEST_F(FilesTest, AFailedWriteRemovesTheTemporaryFileAndKeepsTheOldOne) {
    WriteFileBytes("MAIN.ACT", "old contents");
    FailWritesAfter(6);
    DosFile file;
    ASSERT_EQ(CreateFile(file, "MAIN.ACT", 4, ReportFailure), 0);
    EXPECT_EQ(WriteRecord(file, "abcd", ReportFailure), 0);
    EXPECT_EQ(WriteRecord(file, "efgh", ReportFailure), 101);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "old contents");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            FailWritesAfter(4);
            Save("MAIN.ACT", {"abcd", "efgh"});
        },
        ::testing::ExitedWithCode(101), "Runtime error 101");
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "old contents");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
}

TEST_F(FilesTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
    WriteFileBytes("STOCKS.STK", "old contents");
    EXPECT_EXIT(
        {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            Save("STOCKS.STK", std::vector<std::string>(80, std::string(60, 's')));
        },
        ::testing::ExitedWithCode(101), "");
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), "old contents");
    EXPECT_EQ(Entries(), std::vector<std::string>{"STOCKS.STK"});
}

// The names a start takes for its own, as the program's lists and settings are.
bool IsListOrSettings(std::string_view name) { return name == "KV53.CNF" || name == "MAIN.ACT"; }

TEST_F(FilesTest, LeftoversOfKilledSavesGoAtTheNextStartAndOtherFilesStay) {
    WriteFileBytes("KV53.CNF", "old");
    WriteFileBytes(".KV53.CNF.a1B2c3.tmp", "half-written leftover of a killed save");
    WriteFileBytes(".MAIN.ACT.Zz09Qx.tmp", "another");
    // Not the temporary files of the program's saves: the user's own (of the
    // same shape, but of names the program never saves), and names an
    // earlier version used, which a FIFO may hold.
    const std::vector<std::string> strangers = {".KV53.CNF.tmp",        ".notes.tmp",         "KV53.CNF.a1B2c3.tmp",
                                                ".KV53.CNF.a1B2.tmp",   ".KV53.CNF.a1B2c3.txt", ".notes.backup.tmp",
                                                ".budget.2026Q1.tmp", ".MAIN.STK.q1w2e3.tmp"};
    for (const std::string& name : strangers) WriteFileBytes(name, "mine");
    ASSERT_EQ(mkfifo(".MAIN.ACT.tmp", 0600), 0);
    std::filesystem::create_directory(".KV53.CNF.q1w2e3.tmp");
    std::string refusal;
    ASSERT_TRUE(ClaimFolder(refusal, IsListOrSettings)) << refusal;
    Save("kv53.cnf", {"new"});
    ReleaseFolder();
    EXPECT_EQ(ReadFileBytes("KV53.CNF"), "new");
    std::vector<std::string> expected = strangers;
    expected.insert(expected.end(), {"KV53.CNF", ".MAIN.ACT.tmp", ".KV53.CNF.q1w2e3.tmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    for (const std::string& name : strangers) EXPECT_EQ(ReadFileBytes(name), "mine") << name;
}

TEST_F(FilesTest, AStartThatKnowsNoNameOfItsOwnRemovesNothing) {
    WriteFileBytes(".MAIN.ACT.Zz09Qx.tmp", "leftover");
    std::string refusal;
    ASSERT_TRUE(ClaimFolder(refusal)) << refusal;
    ReleaseFolder();
    EXPECT_EQ(Entries(), std::vector<std::string>{".MAIN.ACT.Zz09Qx.tmp"});
}

TEST_F(FilesTest, NothingPlantedAtATemporaryNameIsWrittenThrough) {
    // A FIFO at the name a save once used would hang it; a file there would be
    // written through. Neither is ever opened now.
    WriteFileBytes("MAIN.ACT", "old");
    ASSERT_EQ(mkfifo(".MAIN.ACT.tmp", 0600), 0);
    WriteFileBytes("planted", "the user's own");
    ASSERT_EQ(symlink("planted", ".STOCKS.STK.tmp"), 0);
    Save("MAIN.ACT", {"new"});
    Save("STOCKS.STK", {"stk"});
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "new");
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), "stk");
    EXPECT_EQ(ReadFileBytes("planted"), "the user's own");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{".MAIN.ACT.tmp", ".STOCKS.STK.tmp", "MAIN.ACT", "STOCKS.STK", "planted"}));
}

TEST_F(FilesTest, TwoSavesOfOneFileAtOnceEachWriteTheirOwnTemporaryFile) {
    WriteFileBytes("MAIN.ACT", "old!");
    DosFile first, second;
    ASSERT_EQ(CreateFile(first, "MAIN.ACT", 4, ReportFailure), 0);
    ASSERT_EQ(CreateFile(second, "MAIN.ACT", 4, ReportFailure), 0);
    EXPECT_NE(first.TempPath, second.TempPath);
    ASSERT_EQ(WriteRecord(first, "one!", ReportFailure), 0);
    ASSERT_EQ(WriteRecord(second, "two!", ReportFailure), 0);
    ASSERT_EQ(CloseFile(first, ReportFailure), 0);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "one!");
    ASSERT_EQ(CloseFile(second, ReportFailure), 0);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "two!");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
}

TEST_F(FilesTest, PrivateFilesAreOwnerOnlyAndOthersKeepTheirMode) {
    mode_t oldMask = umask(0);
    WriteFileBytes(".MAIN.ACT.tmp", "leftover");
    chmod(".MAIN.ACT.tmp", 0666);
    Save("MAIN.ACT", {"acct"}, true);
    WriteFileBytes("OLD.ACT", "x");
    chmod("OLD.ACT", 0644);
    Save("OLD.ACT", {"acct"}, true);
    WriteFileBytes("STOCKS.STK", "x");
    chmod("STOCKS.STK", 0640);
    Save("STOCKS.STK", {"stck"});
    Save("NEW.STK", {"stck"});
    umask(oldMask);
    EXPECT_EQ(ModeOf("MAIN.ACT"), 0600u);
    EXPECT_EQ(ModeOf("OLD.ACT"), 0600u);
    EXPECT_EQ(ModeOf("STOCKS.STK"), 0640u);
    EXPECT_EQ(ModeOf("NEW.STK"), 0666u);
}

TEST_F(FilesTest, AppendingAddsTextAfterTheOldContents) {
    WriteFileBytes("REPORT.PRN", "first\r\n\f");
    DosFile file;
    ASSERT_EQ(AppendFile(file, "report.prn", ReportFailure), 0);
    ASSERT_EQ(WriteTextData(file, "second\r\n\f", ReportFailure), 0);
    ASSERT_EQ(CloseFile(file, ReportFailure), 0);
    EXPECT_EQ(ReadFileBytes("REPORT.PRN"), "first\r\n\fsecond\r\n\f");
}

}   // namespace
