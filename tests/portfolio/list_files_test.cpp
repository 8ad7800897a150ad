// SPDX-License-Identifier: MIT
// What the account file and the stock file have in common, run for each: the
// blank record, the create question, the count, saving and loading, a short
// file and a failed save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/exit_chain.h"
#include "support/test_lists.h"
#include "portfolio/list_files.h"
#include "portfolio/table_file.h"
#include "state/loaders.h"

namespace {

using ListFiles = ::testing::Types<AccountFiles, StockFiles>;
// The tests are written once against List, so whatever differs between the two files (names, keys,
// sizes, questions) has to come from the type parameter.
TYPED_TEST_SUITE(ListFileTest, ListFiles);

TYPED_TEST(ListFileTest, TheBlankRecordHasTheFixedByteLayout) {
    using List = TypeParam;
    ASSERT_EQ(List::BlankBytes().size(), static_cast<size_t>(this->RecordSize()));
    std::memset(RecordOf(TableOf(Lists, List::Kind), List::BlankSlot), 0x5A, static_cast<size_t>(this->RecordSize()));
    BlankRecord(TableOf(Lists, List::Kind), List::BlankSlot);
    EXPECT_EQ(this->RecordBytes(List::BlankSlot), List::BlankBytes());
    EXPECT_TRUE(IsEndMarker(TableOf(Lists, List::Kind), List::BlankSlot));
}

TYPED_TEST(ListFileTest, AMissingFileIsCreatedOnYesWithEightyBlankRecords) {
    using List = TypeParam;
    Type(List::Answer);
    List::Load();
    EXPECT_EQ(Row(24), List::Question);
    EXPECT_EQ(AttributeAt(1, 24), Attr(15, 0));                 // the message in Heading
    EXPECT_EQ(AttributeAt(List::NameColumn, 24), Attr(7, 0));   // the name and question in Normal
    std::string expected;
    for (int slot = 1; slot <= TableSlots; ++slot) expected += List::BlankBytes();
    EXPECT_EQ(ReadFileBytes(List::FileName), expected);
    EXPECT_EQ(TableOf(Lists, List::Kind).Count, 0);
    if (Describe(List::Kind).PrivateFile) {
        struct stat info {};
        stat(List::FileName, &info);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TYPED_TEST(ListFileTest, TheCountEndsBeforeTheFirstEndMarker) {
    using List = TypeParam;
    for (const CountCase& c : List::CountCases()) {
        std::string bytes = this->FileBytes(c.Keys);
        WriteFileBytes(List::LowerCaseName, bytes);
        List::Load();
        EXPECT_EQ(TableOf(Lists, List::Kind).Count, c.Expected);
        EXPECT_EQ(this->TableBytes(), bytes);   // all 80 stored, also those after the marker
    }
}

TYPED_TEST(ListFileTest, SavedSlotsLoadBackByteForByte) {
    using List = TypeParam;
    int count = List::FillSavedSlots();
    std::string saved = this->TableBytes();
    List::Save();
    EXPECT_EQ(ReadFileBytes(List::FileName), saved);
    List::Clear();
    List::Load();
    EXPECT_EQ(this->TableBytes(), saved);
    EXPECT_EQ(TableOf(Lists, List::Kind).Count, count);
    EXPECT_EQ(List::DamagedText(), List::DamagedTextLoaded);
}

TYPED_TEST(ListFileTest, AShortFileEndsTheProgramWithTheReadError) {
    using List = TypeParam;
    for (size_t size : List::ShortSizes) {
        std::string bytes = this->FileBytes({}).substr(0, size);
        WriteFileBytes(List::FileName, bytes);
        // The statement runs in a child process, and its exit handler sends the screen to stderr,
        // where the message is matched. The parent shares only the folder with it, so it can check
        // afterwards that the short file was not altered.
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                List::Load();
            },
            ::testing::ExitedWithCode(100), "Runtime error 100")
            << size;
        EXPECT_EQ(ReadFileBytes(List::FileName), bytes) << size;
    }
}

TYPED_TEST(ListFileTest, AFailedSaveEndsTheProgramAndKeepsTheOldFile) {
    using List = TypeParam;
    std::string old = this->FileBytes({{4, Describe(List::Kind).EndMarker}});
    WriteFileBytes(List::FileName, old);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            FailWritesAfter(List::FailAfter);
            List::Save();
        },
        ::testing::ExitedWithCode(101), "Runtime error 101");
    EXPECT_EQ(ReadFileBytes(List::FileName), old);
    // The distance between the two iterators is the number of entries in the folder. It must be 1,
    // the old file, since a temporary file left by the failed save would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}   // namespace
