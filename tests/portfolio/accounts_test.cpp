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
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "state/loaders.h"

namespace {

void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

std::string Field(std::string_view text, size_t maximum) { return PStringBytes(text, maximum); }

std::string BlankAccountBytes() {
    return Field("END", 3) + Field("New Account            ", 23) + Field("0000000000", 10) + Field("4952", 4) +
           std::string(24, '\0');
}

std::string AccountBytes(int slot) {
    return std::string(reinterpret_cast<const char*>(&Accounts[slot]), sizeof(FundAccount));
}

std::string TableBytes() {
    std::string bytes;
    for (int slot = 1; slot <= TableSlots; ++slot) bytes += AccountBytes(slot);
    return bytes;
}

// An account file of 80 records: fund number "123" in every slot but those given.
std::string AccountFileBytes(const std::map<int, std::string>& fundNumbers) {
    std::string bytes;
    for (int slot = 1; slot <= TableSlots; ++slot) {
        auto found = fundNumbers.find(slot);
        std::string record = BlankAccountBytes();
        record.replace(0, 4, Field(found == fundNumbers.end() ? "123" : found->second, 3));
        bytes += record;
    }
    return bytes;
}

class AccountsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen(true);
        FailWritesAfter(-1);
        SetDefaultSettings();
        ClearAccounts();
        AccountCount = -1;
    }
    void TearDown() override {
        FailWritesAfter(-1);
        TempDirTest::TearDown();
    }
};

TEST_F(AccountsTest, TheBlankRecordHasTheFixedByteLayout) {
    ASSERT_EQ(BlankAccountBytes().size(), 68u);
    std::memset(&Accounts[7], 0x5A, sizeof(FundAccount));
    BlankAccount(7);
    EXPECT_EQ(AccountBytes(7), BlankAccountBytes());
    EXPECT_TRUE(IsAccountEndMarker(Accounts[7]));
}

TEST_F(AccountsTest, AMissingFileIsCreatedOnYesWithEightyBlankRecords) {
    Type("Y\r");
    LoadAccounts();
    EXPECT_EQ(Row(24), "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)Y");
    EXPECT_EQ(AttributeAt(1, 24), Attr(15, 0));   // the message in Heading
    EXPECT_EQ(AttributeAt(25, 24), Attr(7, 0));   // the name and question in Normal
    std::string expected;
    for (int slot = 1; slot <= TableSlots; ++slot) expected += BlankAccountBytes();
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), expected);
    EXPECT_EQ(AccountCount, 0);
    struct stat info {};
    stat("MAIN.ACT", &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AccountsTest, DecliningToCreateTheFileEndsTheProgramWithoutOne) {
    Assign(Settings.AccountFileName, "IRA");
    for (const char* answer : {"n\r", "\r"}) {
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                Type(answer);
                LoadAccounts();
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
            LoadAccounts();
        },
        ::testing::ExitedWithCode(0),
        "Y\nCan't write that file...\nErase KVXX.CNF and run Setup from main menu.\n +Strike any key to continue...");
}

// A file that is there but may not be read or written is never replaced by the
// blank file the create question offers (a save renames a new file over it,
// which the folder alone would allow).
TEST_F(AccountsTest, AFileTheUserMayNotWriteIsNeverReplaced) {
    const std::string old = AccountFileBytes({{1, "315"}, {2, "END"}});
    WriteFileBytes("MAIN.ACT", old);
    chmod("MAIN.ACT", 0);
    chmod(".", 0777);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(99);   // as nobody, when run as root
            Type("Y\rx");
            LoadAccounts();
        },
        ::testing::ExitedWithCode(0), "Can't write that file...");
    chmod("MAIN.ACT", 0600);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), old);
}

TEST_F(AccountsTest, TheCountEndsBeforeTheFirstEndMarker) {
    struct Case {
        std::map<int, std::string> FundNumbers;
        int Expected;
    };
    const Case cases[] = {
        {{{1, "END"}}, 0},
        {{{80, "END"}}, 79},
        {{}, 80},
        {{{5, "END"}, {6, "123"}, {9, "END"}}, 4},
        {{{3, "end"}, {4, "EN"}, {5, "End"}}, 80},   // only "END" itself marks the end
    };
    for (const Case& c : cases) {
        std::string bytes = AccountFileBytes(c.FundNumbers);
        WriteFileBytes("main.act", bytes);
        LoadAccounts();
        EXPECT_EQ(AccountCount, c.Expected);
        EXPECT_EQ(TableBytes(), bytes);   // all 80 stored, also those after the marker
    }
}

TEST_F(AccountsTest, SavedSlotsLoadBackByteForByte) {
    for (int slot = 1; slot <= 3; ++slot) {
        Assign(Accounts[slot].FundNumber, std::to_string(slot * 100));
        Assign(Accounts[slot].Description, "Fund " + std::to_string(slot));
        Accounts[slot].Shares = Real48FromDouble(slot * 12.5);
        Accounts[slot].Price = Real48FromDouble(-0.1 * slot);
    }
    std::memset(&Accounts[2].Yield, 0xFF, sizeof(Real48));   // any bit pattern loads
    Accounts[3].AccountNumber.Length = 200;                  // a damaged length byte
    std::string saved = TableBytes();
    SaveAccounts();
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), saved);
    ClearAccounts();
    LoadAccounts();
    EXPECT_EQ(TableBytes(), saved);
    EXPECT_EQ(AccountCount, 3);
    EXPECT_EQ(Text(Accounts[3].AccountNumber), "0000000000");
}

TEST_F(AccountsTest, RecordsAfterTheEightiethAreIgnoredAndTheFileIsLeftAlone) {
    std::string bytes = AccountFileBytes({{2, "END"}}) + AccountFileBytes({}).substr(0, 68);
    WriteFileBytes("MAIN.ACT", bytes);
    LoadAccounts();
    EXPECT_EQ(AccountCount, 1);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), bytes);
    SaveAccounts();
    EXPECT_EQ(ReadFileBytes("MAIN.ACT").size(), 80u * 68u);
}

TEST_F(AccountsTest, AShortFileEndsTheProgramWithTheReadError) {
    for (size_t size : {100, 79 * 68}) {
        std::string bytes = AccountFileBytes({}).substr(0, size);
        WriteFileBytes("MAIN.ACT", bytes);
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                LoadAccounts();
            },
            ::testing::ExitedWithCode(100), "Runtime error 100")
            << size;
        EXPECT_EQ(ReadFileBytes("MAIN.ACT"), bytes) << size;
    }
}

TEST_F(AccountsTest, AFailedSaveEndsTheProgramAndKeepsTheOldFile) {
    std::string old = AccountFileBytes({{4, "END"}});
    WriteFileBytes("MAIN.ACT", old);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            FailWritesAfter(68 * 10);
            SaveAccounts();
        },
        ::testing::ExitedWithCode(101), "Runtime error 101");
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}   // namespace
