// SPDX-License-Identifier: MIT
// Where a save writes and in what order: beside a link's target, into the file
// itself in a folder that takes no new entry, and write, sync, rename, sync of
// the folder, with the temporary file gone on every failure.
#include <gtest/gtest.h>

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/screen_test.h"

namespace {

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

int SaveRecord(const std::string& name, const std::string& record, bool privateFile = false) {
    DosFile file;
    int result = CreateFile(file, name, static_cast<int>(record.size()), ReportFailure, privateFile);
    if (result == 0) result = WriteRecord(file, record.data(), ReportFailure);
    if (result == 0) result = CloseFile(file, ReportFailure);
    return result;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

// --- the order of the system calls ---

std::vector<std::string> Steps;
int FailingStep = -1;   // the index in Steps of the call that fails with EIO

bool FailsNow() {
    if (static_cast<int>(Steps.size()) - 1 != FailingStep) return false;
    errno = EIO;
    return true;
}

long RecordWrite(int fd, const void* data, size_t size) {
    Steps.push_back("write");
    return FailsNow() ? -1 : SystemSaveCalls.Write(fd, data, size);
}

int RecordSync(int fd) {
    struct stat info {};
    fstat(fd, &info);
    Steps.push_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync file");
    return FailsNow() ? -1 : SystemSaveCalls.Sync(fd);
}

int RecordRename(const char* from, const char* to) {
    Steps.push_back("rename");
    return FailsNow() ? -1 : SystemSaveCalls.Rename(from, to);
}

class SavesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        FailWritesAfter(-1);
        Steps.clear();
        FailingStep = -1;
        SaveSystemCalls = {RecordWrite, RecordSync, RecordRename};
    }
    void TearDown() override {
        SaveSystemCalls = SystemSaveCalls;
        TempDirTest::TearDown();
    }
};

TEST_F(SavesTest, ASaveWritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
    WriteFileBytes("MAIN.ACT", "old!");
    DosFile file;
    ASSERT_EQ(CreateFile(file, "MAIN.ACT", 4, ReportFailure), 0);
    ASSERT_EQ(WriteRecord(file, "new1", ReportFailure), 0);
    ASSERT_EQ(WriteRecord(file, "new2", ReportFailure), 0);
    ASSERT_EQ(CloseFile(file, ReportFailure), 0);
    EXPECT_EQ(Steps, (std::vector<std::string>{"write", "write", "sync file", "rename", "sync folder"}));
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "new1new2");
}

TEST_F(SavesTest, AFailedStepRemovesTheTemporaryFileAndKeepsTheOldOne) {
    struct Case {
        int Step;
        int Error;   // what CloseFile or WriteRecord gives
    };
    // Steps: write, write, sync file, rename (a failed folder sync leaves the rename standing).
    const Case cases[] = {{0, 101}, {1, 101}, {2, 101}, {3, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE("failing step " + std::to_string(c.Step));
        WriteFileBytes("MAIN.ACT", "old contents");
        Steps.clear();
        FailingStep = c.Step;
        DosFile file;
        ASSERT_EQ(CreateFile(file, "MAIN.ACT", 4, ReportFailure), 0);
        int result = WriteRecord(file, "new1", ReportFailure);
        if (result == 0) result = WriteRecord(file, "new2", ReportFailure);
        int closed = CloseFile(file, ReportFailure);
        EXPECT_EQ(result != 0 ? result : closed, c.Error);
        EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "old contents");
        EXPECT_EQ(EntriesOf("."), std::vector<std::string>{"MAIN.ACT"});
    }
}

// --- links ---

TEST_F(SavesTest, ALinkStaysALinkAndItsTargetTakesTheSave) {
    std::filesystem::create_directory("real");
    WriteFileBytes("real/accounts.dat", "old!");
    ASSERT_EQ(symlink("real/accounts.dat", "MAIN.ACT"), 0);
    ASSERT_EQ(symlink("MAIN.ACT", "SECOND.ACT"), 0);        // a link to a link
    ASSERT_EQ(symlink("real/not-yet.dat", "NEW.STK"), 0);   // a link whose target is still missing
    ASSERT_EQ(SaveRecord("MAIN.ACT", "new1"), 0);
    EXPECT_EQ(ReadFileBytes("real/accounts.dat"), "new1");
    ASSERT_EQ(SaveRecord("second.act", "new2"), 0);
    EXPECT_EQ(ReadFileBytes("real/accounts.dat"), "new2");
    ASSERT_EQ(SaveRecord("NEW.STK", "stk!"), 0);
    EXPECT_EQ(ReadFileBytes("real/not-yet.dat"), "stk!");
    for (const char* link : {"MAIN.ACT", "SECOND.ACT", "NEW.STK"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link << " is no longer a link";
    }
    EXPECT_EQ(std::filesystem::read_symlink("MAIN.ACT"), "real/accounts.dat");
    EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"MAIN.ACT", "NEW.STK", "SECOND.ACT", "real"}));
    EXPECT_EQ(EntriesOf("real"), (std::vector<std::string>{"accounts.dat", "not-yet.dat"}));
}

TEST_F(SavesTest, OnlyARegularFileIsReplaced) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(symlink("pipe", "MAIN.ACT"), 0);
    ASSERT_EQ(symlink("/dev/null", "STOCKS.STK"), 0);
    ASSERT_EQ(symlink("LOOP.ACT", "LOOP.ACT"), 0);
    std::filesystem::create_directory("FOLDER.ACT");
    for (const char* name : {"MAIN.ACT", "STOCKS.STK", "FOLDER.ACT"}) EXPECT_EQ(SaveRecord(name, "new!"), 5) << name;
    EXPECT_EQ(SaveRecord("LOOP.ACT", "new!"), 3);
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"FOLDER.ACT", "LOOP.ACT", "MAIN.ACT", "STOCKS.STK", "pipe"}));
}

// --- a folder that takes no new entry ---

// Runs the save in a child process that may not add to the folder (root, who
// may, becomes nobody there) and gives the child's result.
int SaveAsOtherUser(const std::string& name, const std::string& record) {
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            uid_t uid = nobody ? nobody->pw_uid : 65534;
            if (setgid(uid) != 0 || setuid(uid) != 0) _exit(90);
        }
        int result = SaveRecord(name, record);
        // The steps of the save, as a number: it must end with the file's sync, never rename.
        bool synced = !Steps.empty() && Steps.back() == "sync file" &&
                      std::find(Steps.begin(), Steps.end(), "rename") == Steps.end();
        _exit(result != 0 ? result : synced ? 0 : 91);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SavesTest, AFolderThatTakesNoNewEntryHasTheFileWrittenInPlace) {
    WriteFileBytes("MAIN.ACT", "old contents");
    WriteFileBytes("LOCKED.ACT", "old contents");
    chmod("MAIN.ACT", 0666);
    chmod("LOCKED.ACT", 0444);
    ino_t before = InodeOf("MAIN.ACT");
    chmod(".", 0555);
    int inPlace = SaveAsOtherUser("MAIN.ACT", "new!");
    int refused = SaveAsOtherUser("LOCKED.ACT", "new!");
    chmod(".", 0700);
    EXPECT_EQ(inPlace, 0) << "91: not synced, or renamed";
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), "new!") << "cut to the new length";
    EXPECT_EQ(InodeOf("MAIN.ACT"), before);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(ReadFileBytes("LOCKED.ACT"), "old contents");
    EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"LOCKED.ACT", "MAIN.ACT"}));
}

}   // namespace
