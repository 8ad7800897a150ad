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
#include <vector>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "support/screen_test.h"

namespace {

// In a death test the screen is gone with the child: show it on stderr.
void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class FilesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        FailWritesAfter(-1);
    }
    void TearDown() override {
        FailWritesAfter(-1);
        TempDirTest::TearDown();
    }

    // Saves the records of size bytes each, in stopping mode.
    static void Save(const std::string& name, const std::vector<std::string>& records, bool privateFile = false) {
        DosFile file;
        CreateFile(file, name, static_cast<int>(records.front().size()), StopOnFailure, privateFile);
        for (const std::string& record : records) WriteRecord(file, record.data(), StopOnFailure);
        CloseFile(file, StopOnFailure);
    }
};

TEST_F(FilesTest, DosNamesAreFoundWhateverTheirCase) {
    WriteFileBytes("KV53.CNF", "x");
    WriteFileBytes("Main.Act", "x");
    EXPECT_EQ(ResolveDosName("kv53.cnf"), "KV53.CNF");
    EXPECT_EQ(ResolveDosName("MAIN.ACT"), "Main.Act");
    EXPECT_EQ(ResolveDosName("KV53.CNF"), "KV53.CNF");
    EXPECT_EQ(ResolveDosName("stocks.stk"), "stocks.stk");
    std::filesystem::create_directory("Sub");
    WriteFileBytes("Sub/DATA.TXT", "x");
    EXPECT_EQ(ResolveDosName("Sub/data.txt"), "Sub/DATA.TXT");
}

TEST_F(FilesTest, AnExactMatchWinsOverOtherCases) {
    WriteFileBytes("MAIN.ACT", "upper");
    WriteFileBytes("main.act", "lower");
    EXPECT_EQ(ResolveDosName("main.act"), "main.act");
    EXPECT_EQ(ResolveDosName("Main.act"), "MAIN.ACT");   // the first in byte order
}

TEST_F(FilesTest, ACreatedFileReplacesTheExistingMatchUnderItsName) {
    WriteFileBytes("STOCKS.STK", "old!");
    Save("stocks.stk", {"new!"});
    EXPECT_EQ(Entries(), std::vector<std::string>{"STOCKS.STK"});
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), "new!");
    Save("Fresh.Stk", {"abc"});
    EXPECT_EQ(ReadFileBytes("Fresh.Stk"), "abc");
}

TEST_F(FilesTest, RecordsReadBackInOrderAndAReopenRewinds) {
    Save("DATA", {"one", "two", "six"});
    DosFile file;
    ASSERT_EQ(OpenFile(file, "data", 3, ReportFailure), 0);
    char record[3];
    ASSERT_EQ(ReadRecord(file, record, ReportFailure), 0);
    ASSERT_EQ(ReadRecord(file, record, ReportFailure), 0);
    EXPECT_EQ(std::string(record, 3), "two");
    ASSERT_EQ(OpenFile(file, "data", 3, ReportFailure), 0);
    ASSERT_EQ(ReadRecord(file, record, ReportFailure), 0);
    EXPECT_EQ(std::string(record, 3), "one");
    EXPECT_EQ(CloseFile(file, ReportFailure), 0);
}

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

std::vector<std::string> ReadAllLines(std::string_view bytes, size_t maxLength, size_t chunkBytes = TextChunkBytes) {
    WriteFileBytes("TEXT", std::string(bytes));
    DosFile file;
    std::vector<std::string> lines;
    if (OpenTextFile(file, "TEXT", ReportFailure, chunkBytes) != 0) return {"<open failed>"};
    std::string line;
    while (!TextAtEnd(file)) {
        if (ReadTextLine(file, line, maxLength, ReportFailure) != 0) return {"<read failed>"};
        lines.push_back(line);
    }
    CloseFile(file, ReportFailure);
    return lines;
}

TEST_F(FilesTest, TextLinesEndAtCrCrLfOrLfAndTheFileAtCtrlZ) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string Bytes;
        Lines Expected;
    };
    const Case cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},       // last line without a line end
        {"one\n\rtwo", {"one", "", "two"}},   // LF then CR: two line ends
        {"\r\n\r\n", {"", ""}},
        {"one\r\n\x1Atwo\r\n", {"one"}},
        {"one\x1Atwo", {"one"}},
        {"\x1A", {}},
        {"one\r\n\r\r\n", {"one", "", ""}},
        {std::string("nul\0in\r\n", 8), {std::string("nul\0in", 6)}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAllLines(c.Bytes, 255), c.Expected) << testing::PrintToString(c.Bytes);
}

TEST_F(FilesTest, ALongLineKeepsItsFirstCharactersAndTheRestIsSkipped) {
    std::string longLine(60, 'a');
    longLine[45] = 'b';
    longLine[46] = 'c';
    EXPECT_EQ(ReadAllLines(longLine + "\r\nnext\r\n", 46),
              (std::vector<std::string>{std::string(45, 'a') + "b", "next"}));
    // A line running across the read buffer, and a CR LF split by its edge.
    std::string huge(65535, 'h');
    EXPECT_EQ(ReadAllLines(huge + "\r\nnext", 300000), (std::vector<std::string>{huge, "next"}));
    EXPECT_EQ(ReadAllLines(std::string(200000, 'x') + "\nend", 3), (std::vector<std::string>{"xxx", "end"}));
}

TEST_F(FilesTest, AReaderOfSmallChunksGetsTheSameLines) {
    // Read 512 bytes at a time (the least a reader may ask for): a CR LF split
    // by the first edge, a line across two, a Ctrl-Z just beyond the fourth.
    const std::string text = std::string(511, 'p') + "\r\n" + std::string(1500, 'q') + "\n" + std::string(34, 'r') +
                             "\x1A" + "not text\r\n";
    const std::vector<std::string> lines = {std::string(511, 'p'), std::string(1500, 'q'), std::string(34, 'r')};
    for (size_t chunk : {size_t{1}, size_t{512}, size_t{700}, TextChunkBytes}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(ReadAllLines(text, 2000, chunk), lines);
    }
}

}   // namespace

namespace {

TEST(DosNameOnDisk, TheBytesBeforeANulMustBeADosName) {
    struct Case {
        std::string Name;
        std::string OnDisk;   // empty: no DOS name
    };
    const Case cases[] = {
        {"MAIN", "MAIN"},
        {"STOCKS", "STOCKS"},
        {"12345678", "12345678"},
        {"A.B", "A.B"},
        {"REPORT.TXT", "REPORT.TXT"},
        {"my file", "my file"},
        {std::string("MAIN\0junk", 9), "MAIN"},
        {std::string(".profil\0", 8), ""},
        {std::string("\0MAIN", 5), ""},
        {"", ""},
        {"123456789", ""},
        {"NAME.LONG", ""},
        {"NAME.", ""},
        {".NAME", ""},
        {"..", ""},
        {"A.B.C", ""},
        {"../MAIN", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"/etc", ""},
        {"TAB\tX", ""},
        {"NEW\nLINE", ""},
        {"DEL\x7f", ""},
        // letters beyond ASCII, as code page 437 shows them: UTF-8 on disk
        {"\x82T\x82", "\xC3\xA9T\xC3\xA9"},   // éTé
        {"M\x9Aller", "M\xC3\x9Cller"},       // MÜller
        {"\xE1"
         "ETA.\x9B",
         "\xC3\x9F"
         "ETA.\xC2\xA2"},   // ßETA.¢
    };
    for (const Case& c : cases) EXPECT_EQ(DosNameOnDisk(c.Name), c.OnDisk) << "name \"" << c.Name << "\"";
}

class DataFileReadsTest : public TempDirTest {};

TEST_F(DataFileReadsTest, OnlyARegularFileIsReadAsADataFile) {
    ASSERT_EQ(mkfifo("PIPE.NMS", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "ZERO.NMS"), 0);
    ASSERT_EQ(symlink("/dev/null", "NULL.ACT"), 0);
    std::filesystem::create_directory("FOLDER.ACT");
    // A writer that keeps the FIFO open but sends nothing would hang a read.
    int writer = open("PIPE.NMS", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    for (const char* name : {"PIPE.NMS", "ZERO.NMS", "NULL.ACT", "FOLDER.ACT"}) {
        DosFile file;
        EXPECT_EQ(OpenTextFile(file, name, ReportFailure), 5) << name;
        EXPECT_EQ(OpenFile(file, name, 4, ReportFailure), 5) << name;
        EXPECT_EQ(file.Handle, -1);
        std::string bytes = "old";
        EXPECT_FALSE(ReadWholeFile(name, bytes, 100)) << name;
        EXPECT_EQ(bytes, "") << name;
    }
    close(writer);
    DosFile none;
    EXPECT_EQ(OpenFile(none, "", 4, ReportFailure), 2) << "an empty name is no file";
    EXPECT_EQ(CreateFile(none, "", 4, ReportFailure), 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"FOLDER.ACT", "NULL.ACT", "PIPE.NMS", "ZERO.NMS"}));
}

// Every byte comes back, Ctrl-Z and NUL too, over more than one chunk, or up
// to just past a limit; the path is taken as given, not as a DOS name.
TEST_F(DataFileReadsTest, AWholeFileReadGivesEveryByteOfTheFileAtThePathAsGiven) {
    std::string content;
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i % 251);
    std::filesystem::create_directory("lists");
    WriteFileBytes("lists/big.bin", content);
    WriteFileBytes("empty.bin", "");
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile("lists/big.bin", bytes, content.size()));
    EXPECT_TRUE(bytes == content) << bytes.size() << " bytes";
    EXPECT_TRUE(ReadWholeFile("lists/big.bin", bytes, 1000));   // a file too long for its reader
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_LT(bytes.size(), content.size());
    EXPECT_EQ(bytes, content.substr(0, bytes.size()));
    EXPECT_TRUE(ReadWholeFile("empty.bin", bytes, 100));
    EXPECT_EQ(bytes, "");
    bytes = "old";
    EXPECT_FALSE(ReadWholeFile("lists/BIG.BIN", bytes, 100));
    EXPECT_FALSE(ReadWholeFile("", bytes, 100));
    EXPECT_EQ(bytes, "");
}

TEST_F(DataFileReadsTest, AUtf8NameIsFoundAgainWhateverTheCaseOfItsAsciiLetters) {
    std::string onDisk = DosNameOnDisk("M\x9Aller") + ".ACT";
    DosFile file;
    ASSERT_EQ(CreateFile(file, onDisk, 4, ReportFailure), 0);
    ASSERT_EQ(WriteRecord(file, "acct", ReportFailure), 0);
    ASSERT_EQ(CloseFile(file, ReportFailure), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"M\xC3\x9Cller.ACT"});
    EXPECT_EQ(ResolveDosName(DosNameOnDisk("m\x9A"
                                           "LLER") +
                             ".act"),
              "M\xC3\x9Cller.ACT");
}

}   // namespace
