// SPDX-License-Identifier: MIT
// The owner of a list's life, for each list: a save never writes over a file
// another program changed, a reload keeps unsaved edits on an unchanged file,
// the end keeps unsaved edits once, and the file is read in one read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "portfolio/kept_edits.h"
#include "support/test_lists.h"
#include "portfolio/list_files.h"
#include "portfolio/list_life.h"

namespace {

template <typename List>
class ListLifeTest : public ListFileTest<List> {
protected:
    void SetUp() override {
        ListFileTest<List>::SetUp();
        this->Original = this->FileBytes({});
        WriteFileBytes(List::FileName, this->Original);
        ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind)));
    }
    static std::string KeptName() { return std::string(List::FileName) + ".save"; }
    // An edit of the table: the key of slot 1.
    static void Edit() { RecordOf(TableOf(Lists, List::Kind), 1)[List::KeyOffset + 1] ^= 1; }
    // Another program replaces the file, as an import does.
    void WriteAsOtherProgram() {
        this->Other = this->FileBytes({{2, "END"}});
        WriteFileBytes("other.tmp", this->Other);
        ASSERT_EQ(std::rename("other.tmp", List::FileName), 0);
    }
    std::string Original;
    std::string Other;
};

using ListFiles = ::testing::Types<AccountFiles, StockFiles>;
TYPED_TEST_SUITE(ListLifeTest, ListFiles);

TYPED_TEST(ListLifeTest, ASaveGoesOverTheFileOnlyWhileItIsAsItWasRead) {
    using List = TypeParam;
    const struct {
        const char* Story;
        bool Edited;
        bool Changed;
        SaveOutcome Outcome;
        bool FileIsOurs;   // else the other program's
        bool Kept;
    } cases[] = {
        {"no edit, file as read", false, false, SaveOutcome::Saved, true, false},
        {"an edit, file as read", true, false, SaveOutcome::Saved, true, false},
        {"no edit, file changed", false, true, SaveOutcome::LeftAlone, false, false},
        {"an edit, file changed", true, true, SaveOutcome::EditsKept, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Story);
        WriteFileBytes(List::FileName, this->Original);
        std::remove(this->KeptName().c_str());
        ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind)));
        if (c.Edited) this->Edit();
        if (c.Changed) this->WriteAsOtherProgram();
        std::string table = this->TableBytes();
        EXPECT_EQ(SaveList(TableOf(Lists, List::Kind)), c.Outcome);
        EXPECT_EQ(ReadFileBytes(List::FileName), c.FileIsOurs ? table : this->Other);
        EXPECT_EQ(ReadFileBytes(this->KeptName()), c.Kept ? table : "");
        EXPECT_EQ(HasUnsavedEdits(TableOf(Lists, List::Kind)), c.Kept) << "kept edits stay unsaved";
    }
}

TYPED_TEST(ListLifeTest, TheSaveRemovesTheKeptEditsOnlyWhenItWrites) {
    using List = TypeParam;
    WriteFileBytes(this->KeptName(), this->FileBytes({{3, "END"}}));
    ASSERT_TRUE(RestoreKeptEdits(TableOf(Lists, List::Kind)));
    ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind))) << "a reload";
    EXPECT_EQ(this->TableBytes(), this->FileBytes({{3, "END"}})) << "the restored edits stay";
    this->WriteAsOtherProgram();
    EXPECT_EQ(SaveList(TableOf(Lists, List::Kind)), SaveOutcome::EditsKept);
    EXPECT_TRUE(std::ifstream(this->KeptName()).good());
    EXPECT_EQ(SaveOutcomeMessage(TableOf(Lists, List::Kind), SaveOutcome::EditsKept),
              std::string(List::FileName) + " changed on disk: your changes are kept as " + this->KeptName());
}

TYPED_TEST(ListLifeTest, AReloadKeepsEditsOnAnUnchangedFileAndKeepsThemAsideBeforeReadingAChangedOne) {
    using List = TypeParam;
    this->Edit();
    std::string edited = this->TableBytes();
    ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind)));
    EXPECT_EQ(this->TableBytes(), edited);
    EXPECT_FALSE(std::ifstream(this->KeptName()).good()) << "nothing to keep aside yet";

    this->WriteAsOtherProgram();
    ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind)));
    EXPECT_EQ(this->TableBytes(), this->Other) << "the changed file is read";
    EXPECT_EQ(ReadFileBytes(this->KeptName()), edited) << "the edits it replaced are kept";
    EXPECT_FALSE(HasUnsavedEdits(TableOf(Lists, List::Kind)));
}

TYPED_TEST(ListLifeTest, TheEndKeepsUnsavedEditsOnceAndNothingWithoutEdits) {
    using List = TypeParam;
    KeepUnsavedEdits(Lists);
    EXPECT_FALSE(std::ifstream(this->KeptName()).good());
    this->Edit();
    KeepUnsavedEdits(Lists);
    EXPECT_EQ(ReadFileBytes(this->KeptName()), this->TableBytes());
    struct stat first {};
    ASSERT_EQ(stat(this->KeptName().c_str(), &first), 0);
    KeepUnsavedEdits(Lists);
    struct stat second {};
    ASSERT_EQ(stat(this->KeptName().c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino) << "kept edits are not written again";
    EXPECT_EQ(ReadFileBytes(List::FileName), this->Original);
}

// The read system calls this process has made so far.
long ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscr:") return value;
    return -1;
}

TYPED_TEST(ListLifeTest, TheListFileIsReadInOneRead) {
    using List = TypeParam;
    long before = ReadCalls();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io";
    long looking = ReadCalls() - before;   // what reading the counter itself costs
    before = ReadCalls();
    ASSERT_TRUE(LoadListFile(TableOf(Lists, List::Kind)));
    EXPECT_LE(ReadCalls() - before - looking, 1);
    EXPECT_EQ(this->TableBytes(), this->Original);
}

}   // namespace
