// SPDX-License-Identifier: MIT
// One copy of the program owns a folder: a second one is refused with the
// folder and the first one's process id, and touches nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/screen_test.h"

namespace {

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class FolderLockTest : public TempDirTest {
protected:
    void TearDown() override {
        ReleaseFolder();
        TempDirTest::TearDown();
    }
};

// A child process that owns the folder until it is killed.
pid_t StartOwner() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        std::string refusal;
        char answer = ClaimFolder(refusal) ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    if (read(ready[0], &answer, 1) != 1 || answer != 'y') {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        child = -1;
    }
    close(ready[0]);
    return child;
}

TEST_F(FolderLockTest, ASecondCopyIsRefusedWithTheFolderAndTheOwnersProcessId) {
    WriteFileBytes("MAIN.ACT", "accounts");
    WriteFileBytes(".MAIN.ACT.abc123.tmp", "the owner's save under way");
    pid_t owner = StartOwner();
    ASSERT_GT(owner, 0);
    std::vector<std::string> before = Entries();
    std::string refusal;
    EXPECT_FALSE(ClaimFolder(refusal));
    EXPECT_EQ(refusal, "kalvano: " + std::filesystem::current_path().string() +
                           " is in use by another copy of kalvano (process " + std::to_string(owner) + ")");
    EXPECT_EQ(Entries(), before) << "the refused copy removed or made a file";
    EXPECT_EQ(ReadFileBytes(FolderLockName), std::to_string(owner) + "\n");

    // When the owner is gone, even killed, the folder is free again.
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    EXPECT_TRUE(ClaimFolder(refusal)) << refusal;
    EXPECT_EQ(ReadFileBytes(FolderLockName), std::to_string(getpid()) + "\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"MAIN.ACT", FolderLockName}));
    ReleaseFolder();
    EXPECT_EQ(Entries(), std::vector<std::string>{"MAIN.ACT"});
}

}   // namespace
