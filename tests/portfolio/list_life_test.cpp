// SPDX-License-Identifier: MIT
// The owner of a list's life, for each list: a save never writes over a file
// another program changed, a reload keeps unsaved edits on an unchanged file,
// the end keeps unsaved edits once, and the file is read in one read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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

ino_t InodeOf(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The table's changes on the way to the .save, step by step on a clock of the
// test's own: each step the time, whether the table is edited (flipped: a
// second edit undoes the first) just before, and what the step finds.
struct EditsStepCase {
    long AtMs;
    bool Edit;
    int RestMs;
    bool Kept;   // the .save holds the edited table after the step; else there is none
};

TYPED_TEST(ListLifeTest, AChangeReachesTheSaveWhenItIsDueAndTheSaveGoesWhenTheTableIsTheFileAgain) {
    using List = TypeParam;
    const EditsStepCase steps[] = {
        {0, false, -1, false},                     // nothing changed: nothing due
        {100, true, EditsReachDiskMs, false},      // a stored field
        {600, true, EditsReachDiskMs - 500, false},   // edited back and forth within the
        {700, true, EditsReachDiskMs - 600, false},   // second: the first change's time holds
        {1099, false, 1, false},
        {1100, false, -1, true},
        {1500, false, -1, true},
        {1600, true, EditsReachDiskMs, true},     // edited back to the file
        {2600, false, -1, false},
    };
    std::string history = std::string(List::FileName) + ".history";
    this->Edit();
    std::string edited = this->TableBytes();
    this->Edit();
    for (const EditsStepCase& step : steps) {
        SCOPED_TRACE(step.AtMs);
        if (step.Edit) this->Edit();
        EditsStep got = KeepEditsOnDisk(TableOf(Lists, List::Kind), step.AtMs);
        EXPECT_EQ(got.RestMs, step.RestMs);
        EXPECT_EQ(got.Failure, "");
        EXPECT_TRUE(ReadFileBytes(this->KeptName()) == (step.Kept ? edited : "")) << "the .save is wrong";
        EXPECT_TRUE(ReadFileBytes(List::FileName) == this->Original) << "the list's own file is never written";
        EXPECT_FALSE(std::ifstream(history).good()) << "a .save writes no history line";
    }
}

TYPED_TEST(ListLifeTest, TheSaveOfAnEarlierRunWaitsForItsQuestionAndARestoredOneIsNotWrittenAgain) {
    using List = TypeParam;
    std::string earlier = this->FileBytes({{3, "END"}});
    WriteFileBytes(this->KeptName(), earlier);
    this->Edit();
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 0);
    this->Edit();   // back to the file before the change was due
    KeepEditsOnDisk(TableOf(Lists, List::Kind), EditsReachDiskMs);
    EXPECT_EQ(ReadFileBytes(this->KeptName()), earlier) << "not this run's to take away";

    ino_t kept = InodeOf(this->KeptName());
    ASSERT_TRUE(RestoreKeptEdits(TableOf(Lists, List::Kind)));
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 2 * EditsReachDiskMs);
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 3 * EditsReachDiskMs);
    EXPECT_EQ(InodeOf(this->KeptName()), kept) << "it holds the table already";
    std::memcpy(RecordOf(TableOf(Lists, List::Kind), 1), this->Original.data(), this->Original.size());   // every restored edit undone
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 4 * EditsReachDiskMs);
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 5 * EditsReachDiskMs);
    EXPECT_FALSE(std::ifstream(this->KeptName()).good()) << "restored, it is this run's";
}

TYPED_TEST(ListLifeTest, ASaveThatCannotBeWrittenIsSaidAndTriedAgainLater) {
    using List = TypeParam;
    this->Edit();
    KeepEditsOnDisk(TableOf(Lists, List::Kind), 0);
    FailWritesAfter(0);
    EditsStep failed = KeepEditsOnDisk(TableOf(Lists, List::Kind), EditsReachDiskMs);
    EXPECT_EQ(failed.Failure,
              "Unsaved changes cannot be kept as " + this->KeptName() + ": No space left on device");
    EXPECT_EQ(failed.RestMs, KeptEditsRetryMs);
    EXPECT_FALSE(std::ifstream(this->KeptName()).good());
    FailWritesAfter(-1);
    EXPECT_EQ(KeepEditsOnDisk(TableOf(Lists, List::Kind), EditsReachDiskMs + 10).RestMs, KeptEditsRetryMs - 10);
    EditsStep again = KeepEditsOnDisk(TableOf(Lists, List::Kind), EditsReachDiskMs + KeptEditsRetryMs);
    EXPECT_EQ(again.Failure, "");
    EXPECT_EQ(ReadFileBytes(this->KeptName()), this->TableBytes());
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(IsTemporaryName(entry.path().filename().string())) << "the failed write left " << entry.path();
}

// The read system calls this process has made so far.
long ReadCalls() {
    // The file holds pairs of a name and a number, and "syscr:" counts the read calls of the whole
    // process. The result is -1 when the file cannot be opened or has no such line.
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
