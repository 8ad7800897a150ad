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

TEST_F(FilesTest, FailuresInReportingModeGiveTheDosErrorNumber) {
    WriteFileBytes("PLAIN", "12345");
    std::filesystem::create_directory("FOLDER");
    struct Case {
        const char* Name;
        int Expected;
    };
    const Case cases[] = {
        {"MISSING", 2}, {"NODIR/FILE", 2}, {"PLAIN/FILE", 3},   // a file where a directory should be
        {"FOLDER", 5},                                          // a directory is not a record file
        {"folder", 5},
    };
    for (const Case& c : cases) {
        DosFile file;
        EXPECT_EQ(OpenFile(file, c.Name, 4, ReportFailure), c.Expected) << c.Name;
        EXPECT_EQ(OpenTextFile(file, c.Name, ReportFailure), c.Expected) << c.Name;
        EXPECT_EQ(file.Handle, -1) << c.Name;
    }
    DosFile file;
    EXPECT_EQ(CreateFile(file, "FOLDER", 4, ReportFailure), 5);
    EXPECT_EQ(AppendFile(file, "MISSING", ReportFailure), 2);
}

TEST_F(FilesTest, ReadingPastTheEndAndUsingAClosedFileFail) {
    WriteFileBytes("SHORT", "12345");
    DosFile file;
    char record[4];
    EXPECT_EQ(CloseFile(file, ReportFailure), 103);
    DosFile unopened;
    EXPECT_EQ(ReadRecord(unopened, record, ReportFailure), 103);
    DosFile reading;
    ASSERT_EQ(OpenFile(reading, "SHORT", 4, ReportFailure), 0);
    EXPECT_EQ(WriteRecord(reading, record, ReportFailure), 103);
    DosFile shortFile;
    ASSERT_EQ(OpenFile(shortFile, "SHORT", 4, ReportFailure), 0);
    EXPECT_EQ(ReadRecord(shortFile, record, ReportFailure), 0);
    EXPECT_EQ(ReadRecord(shortFile, record, ReportFailure), 100);
}

TEST_F(FilesTest, ErrnoValuesMapToDosErrorNumbers) {
    struct Case {
        int Errno;
        bool Writing;
        int Expected;
    };
    const Case cases[] = {
        {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4}, {ENFILE, false, 4},  {EACCES, false, 5},
        {EPERM, true, 5},   {EROFS, true, 5},    {EISDIR, false, 5}, {ENOSPC, true, 101}, {EIO, true, 101},
        {EFBIG, true, 101}, {EIO, false, 100},   {EBADF, true, 103},
    };
    for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.Errno, c.Writing), c.Expected) << c.Errno;
}

TEST_F(FilesTest, AStoppingFailureEndsTheProgramWithItsNumberOnTheScreen) {
    WriteFileBytes("SHORT", std::string(100, 'x'));
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            MoveCursor(5, 3);
            WriteText("text");
            DosFile file;
            char record[68];
            OpenFile(file, "short", 68, StopOnFailure);
            ReadRecord(file, record, StopOnFailure);
            ReadRecord(file, record, StopOnFailure);
        },
        ::testing::ExitedWithCode(100), "    text\nRuntime error 100\n");
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            DosFile file;
            OpenFile(file, "MISSING", 68, StopOnFailure);
        },
        ::testing::ExitedWithCode(2), "Runtime error 2\n");
}

long FullDiskWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

int DeniedRename(const char*, const char*) {
    errno = EACCES;
    return -1;
}

// A stopping failure's line on standard error names the file and the error it
// is: never another error's text, never a file without its name.
struct CauseCase {
    const char* Name;
    void (*Act)();
    int Code;
    const char* Line;
};

const CauseCase CauseCases[] = {
    {"a folder read",
     [] {
         std::filesystem::create_directory("kv53.cnf");
         DosFile file;
         OpenFile(file, "kv53.cnf", 81, StopOnFailure);
     },
     5, "kalvano: Runtime error 5: kv53.cnf: a folder, not a file\n"},
    {"a folder replaced",
     [] {
         std::filesystem::create_directory("MAIN.ACT");
         DosFile file;
         CreateFile(file, "MAIN.ACT", 68, StopOnFailure);
     },
     5, "kalvano: Runtime error 5: MAIN.ACT: a folder, not a file\n"},
    {"a folder appended to",
     [] {
         std::filesystem::create_directory("REPORT");
         DosFile file;
         AppendFile(file, "REPORT", StopOnFailure);
     },
     5, "kalvano: Runtime error 5: REPORT: Is a directory\n"},
    {"a FIFO read",
     [] {
         mkfifo("MAIN.ACT", 0600);
         DosFile file;
         OpenFile(file, "MAIN.ACT", 68, StopOnFailure);
     },
     5, "kalvano: Runtime error 5: MAIN.ACT: a FIFO, not a file\n"},
    {"a missing file",
     [] {
         DosFile file;
         OpenFile(file, "MISSING", 68, StopOnFailure);
     },
     2, "kalvano: Runtime error 2: MISSING: No such file or directory\n"},
    {"no room for a write",
     [] {
         SaveSystemCalls.Write = FullDiskWrite;
         DosFile file;
         CreateFile(file, "MAIN.ACT", 4, StopOnFailure);
         WriteRecord(file, "abcd", StopOnFailure);
     },
     101, "kalvano: Runtime error 101: MAIN.ACT: No space left on device\n"},
    {"no room, reported first and then stopped at",
     [] {
         FailWritesAfter(0);
         DosFile file;
         CreateFile(file, "NEW", 4, ReportFailure);
         WriteRecord(file, "abcd", ReportFailure);
         FailWritesAfter(-1);
         CloseFile(file, StopOnFailure);
     },
     101, "kalvano: Runtime error 101: NEW: No space left on device\n"},
    {"no access to put the save in place",
     [] {
         SaveSystemCalls.Rename = DeniedRename;
         DosFile file;
         CreateFile(file, "MAIN.ACT", 4, StopOnFailure);
         WriteRecord(file, "abcd", StopOnFailure);
         CloseFile(file, StopOnFailure);
     },
     5, "kalvano: Runtime error 5: MAIN.ACT: Permission denied\n"},
    {"a name that is no DOS name",
     [] {
         DosFile file;
         OpenFile(file, "", 68, StopOnFailure);
     },
     2, "kalvano: Runtime error 2: (no file name): not a DOS file name\n"},
};

TEST_F(FilesTest, ARunTimeErrorNamesItsFileAndTheErrorItIs) {
    for (const CauseCase& c : CauseCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EXIT(c.Act(), ::testing::ExitedWithCode(c.Code), ::testing::EndsWith(c.Line));
        for (const std::string& entry : Entries()) std::filesystem::remove_all(entry);
    }
}

TEST_F(FilesTest, AReportedFailureIsGivenAgainUntilAStoppingCallEndsTheProgram) {
    FailWritesAfter(0);
    DosFile file;
    ASSERT_EQ(CreateFile(file, "NEW", 4, ReportFailure), 0);
    EXPECT_EQ(WriteRecord(file, "abcd", ReportFailure), 101);
    FailWritesAfter(-1);
    EXPECT_EQ(WriteRecord(file, "abcd", ReportFailure), 101);
    EXPECT_EQ(CloseFile(file, ReportFailure), 101);
    EXPECT_TRUE(Entries().empty());
    // The next stopping call reports the write error, not a missing file.
    EXPECT_EXIT(OpenFile(file, "NEW", 4, StopOnFailure), ::testing::ExitedWithCode(101), "");
    // A reporting open starts afresh.
    WriteFileBytes("NEW", "abcd");
    EXPECT_EQ(OpenFile(file, "NEW", 4, ReportFailure), 0);
    EXPECT_EQ(CloseFile(file, ReportFailure), 0);
}

}   // namespace
