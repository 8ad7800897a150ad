// SPDX-License-Identifier: MIT
// One copy of the program owns a folder: a second one is refused with the
// folder and the first one's process id, and touches nothing.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files.h"
#include "program/own_saves.h"
#include "support/folder_owner.h"
#include "support/screen_test.h"

namespace {

class FolderLockTest : public TempDirTest {
protected:
    // Runs even when a failed ASSERT ends a test early, so a claim made by the test process does
    // not outlive its test.
    void TearDown() override {
        ReleaseFolder();
        TempDirTest::TearDown();
    }
};

TEST_F(FolderLockTest, ASecondCopyIsRefusedWithTheFolderAndTheOwnersProcessId) {
    WriteFileBytes("MAIN.ACT", "accounts");
    WriteFileBytes(".MAIN.ACT.abc123.tmp", "the owner's save under way");
    pid_t owner = StartFolderOwner("", false);
    ASSERT_GT(owner, 0);
    std::vector<std::string> before = Entries();
    std::string refusal;
    EXPECT_FALSE(ClaimFolder(refusal, IsOwnSaveName));
    EXPECT_EQ(refusal, "kalvano: " + std::filesystem::current_path().string() +
                           " is in use by another copy of kalvano (process " + std::to_string(owner) + ")");
    EXPECT_EQ(Entries(), before) << "the refused copy removed or made a file";
    EXPECT_EQ(ReadFileBytes(FolderLockName), std::to_string(owner) + "\n");

    // When the owner is gone, even killed, the folder is free again.
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    EXPECT_TRUE(ClaimFolder(refusal, IsOwnSaveName)) << refusal;
    EXPECT_EQ(ReadFileBytes(FolderLockName), std::to_string(getpid()) + "\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"MAIN.ACT", FolderLockName}));
    ReleaseFolder();
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
}

// A second copy's claim, made in a child as nobody: 1 when it took the
// folder, 0 when refused (the refusal comes back through the pipe).
int ClaimAsNobody(std::string& refusal) {
    int answer[2];
    if (pipe(answer) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        BecomeNobody();
        std::string text;
        bool taken = ClaimFolder(text);
        if (write(answer[1], text.data(), text.size()) < 0) _exit(92);
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // program.
        _exit(taken ? 1 : 0);
    }
    // The parent must close its own copy of the write end, or the read loop would never see the
    // end of the pipe.
    close(answer[1]);
    refusal.clear();
    char buffer[512];
    for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) refusal.append(buffer, static_cast<size_t>(n));
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FolderLockTest, AFolderThatTakesNoNewEntryIsStillHeldByOneCopy) {
    struct Case {
        const char* What;
        bool LockFileThere;   // left by root, 0644: nobody may not write it
    };
    const Case cases[] = {{"no lock file", false}, {"a lock file the copies may not write", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(FolderLockName);
        if (c.LockFileThere) WriteFileBytes(FolderLockName, "4321\n");   // what an ended copy left
        WriteFileBytes("MAIN.ACT", "accounts");
        chmod(".", 0555);
        std::vector<std::string> before = Entries();
        pid_t owner = StartFolderOwner("", true);
        std::string refusal;
        int second = ClaimAsNobody(refusal);
        // Kept apart because the next ClaimAsNobody clears and refills refusal.
        const std::string secondRefusal = refusal;
        // kill with -1 would signal every process the caller may reach, so a failed start must not
        // get that far.
        if (owner > 0) {
            kill(owner, SIGKILL);
            waitpid(owner, nullptr, 0);
        }
        int afterOwner = ClaimAsNobody(refusal);
        // Write permission comes back before the first ASSERT, which on failure leaves the test at
        // once and would leave the folder read-only for the tear-down.
        chmod(".", 0700);
        ASSERT_GT(owner, 0) << "the first copy could not take the folder";
        EXPECT_EQ(second, 0) << "a second copy ran beside the first";
        EXPECT_EQ(secondRefusal.find("4321"), std::string::npos) << "an ended copy named: " << secondRefusal;
        EXPECT_EQ(afterOwner, 1) << "the folder stayed taken after the first copy ended: " << refusal;
        EXPECT_EQ(Entries(), before);
    }
}

// With no lock file there is no process id to read, so the expected message stops after the
// program's name.
TEST_F(FolderLockTest, TheRefusalOfAFolderHeldWithoutALockFileNamesTheFolder) {
    chmod(".", 0555);
    pid_t owner = StartFolderOwner("", true);
    std::string refusal;
    int second = ClaimAsNobody(refusal);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    chmod(".", 0700);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(refusal, "kalvano: " + std::filesystem::current_path().string() +
                           " is in use by another copy of kalvano");
}

TEST_F(FolderLockTest, ALockNameThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    WriteFileBytes("elsewhere", "a file the lock name points to");
    struct Case {
        const char* What;
        void (*Make)();
    };
    const Case cases[] = {
        {"a folder", [] { std::filesystem::create_directory(FolderLockName); }},
        {"a link to a file", [] { std::filesystem::create_symlink("elsewhere", FolderLockName); }},
        {"a link to nothing", [] { std::filesystem::create_symlink("missing", FolderLockName); }},
        {"a FIFO", [] { mkfifo(FolderLockName, 0644); }},
    };
    const std::string expected = "kalvano: " + std::filesystem::current_path().string() + "/" + FolderLockName +
                                 " is not a regular file: remove it, then start kalvano again";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Removes a link itself and not its target, so "elsewhere" lasts through all the rounds.
        std::filesystem::remove(FolderLockName);
        c.Make();
        std::vector<std::string> before = Entries();
        std::string refusal;
        EXPECT_FALSE(ClaimFolder(refusal));
        EXPECT_EQ(refusal, expected);
        // For the link to nothing, this also shows that the claim did not create "missing" through
        // the link.
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(ReadFileBytes("elsewhere"), "a file the lock name points to");
        ReleaseFolder();
    }
}

}   // namespace
