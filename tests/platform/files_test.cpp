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

TEST_F(FilesTest, DosNamesAreFoundWhateverTheirCase) {
    WriteFileBytes("KV53.CNF", "x");
    WriteFileBytes("Main.Act", "x");
    EXPECT_EQ(ResolveDosName("kv53.cnf"), "KV53.CNF");
    EXPECT_EQ(ResolveDosName("MAIN.ACT"), "Main.Act");
    EXPECT_EQ(ResolveDosName("KV53.CNF"), "KV53.CNF");
    // With no match on disk the name comes back as it was given.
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
    // Only the old spelling is there: the save took over the existing name and made no second file
    // in lower case.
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
    // The file is still open after two records. Opening it again through the same DosFile needs no
    // close first and starts at the first record.
    ASSERT_EQ(OpenFile(file, "data", 3, ReportFailure), 0);
    ASSERT_EQ(ReadRecord(file, record, ReportFailure), 0);
    EXPECT_EQ(std::string(record, 3), "one");
    EXPECT_EQ(CloseFile(file, ReportFailure), 0);
}

TEST(DosNameOnDisk, TheBytesBeforeANulMustBeADosName) {
    struct Case {
        // Given with an explicit length where it holds a NUL, so that the bytes behind it reach
        // the function and can be seen to be left out.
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
    // The rows show a name of up to eight characters with an optional ending of one to three.
    // Control characters, slashes, a second dot and a leading dot are refused, so a result cannot
    // lead to another folder.
    for (const Case& c : cases) EXPECT_EQ(DosNameOnDisk(c.Name), c.OnDisk) << "name \"" << c.Name << "\"";
}

// Needs only the temporary folder: these tests neither look at the screen nor make writes fail.
class DataFileReadsTest : public TempDirTest {};

TEST_F(DataFileReadsTest, OnlyARegularFileIsReadAsADataFile) {
    ASSERT_EQ(mkfifo("PIPE.NMS", 0600), 0);
    // The links are judged by what they point at. Reading /dev/zero would never come to an end.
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
        // Filled beforehand to show that a failed read empties the string, so a caller cannot go
        // on with old contents.
        std::string bytes = "old";
        EXPECT_FALSE(ReadWholeFile(name, bytes, 100)) << name;
        EXPECT_EQ(bytes, "") << name;
    }
    close(writer);
    DosFile none;
    EXPECT_EQ(OpenFile(none, "", 4, ReportFailure), 2) << "an empty name is no file";
    EXPECT_EQ(CreateFile(none, "", 4, ReportFailure), 2);
    // The refused calls neither made a file nor removed one.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"FOLDER.ACT", "NULL.ACT", "PIPE.NMS", "ZERO.NMS"}));
}

// Every byte comes back, Ctrl-Z and NUL too, over more than one chunk, or up
// to just past a limit; the path is taken as given, not as a DOS name.
TEST_F(DataFileReadsTest, AWholeFileReadGivesEveryByteOfTheFileAtThePathAsGiven) {
    std::string content;
    // The pattern repeats every 251 bytes. That is a prime number, so it does not line up with
    // chunks sized by a power of two, and a chunk lost or read twice shows. It also brings in NUL
    // and Ctrl-Z.
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i % 251);
    std::filesystem::create_directory("lists");
    WriteFileBytes("lists/big.bin", content);
    WriteFileBytes("empty.bin", "");
    std::string bytes;
    // A limit equal to the file's size still lets the whole file through.
    EXPECT_TRUE(ReadWholeFile("lists/big.bin", bytes, content.size()));
    EXPECT_TRUE(bytes == content) << bytes.size() << " bytes";
    EXPECT_TRUE(ReadWholeFile("lists/big.bin", bytes, 1000));   // a file too long for its reader
    // The call succeeds for a file over the limit, so the caller has to compare the size with its
    // limit. It gets more than 1000 bytes to make that possible, but not the whole file.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_LT(bytes.size(), content.size());
    EXPECT_EQ(bytes, content.substr(0, bytes.size()));
    EXPECT_TRUE(ReadWholeFile("empty.bin", bytes, 100));
    EXPECT_EQ(bytes, "");
    bytes = "old";
    // Unlike ResolveDosName, this does not look for another spelling: "big.bin" exists and
    // "BIG.BIN" is not found.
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
    // The ASCII letters differ in case from the name on disk, but the accented letter is the same
    // one in both, so its two UTF-8 bytes match exactly.
    EXPECT_EQ(ResolveDosName(DosNameOnDisk("m\x9A"
                                           "LLER") +
                             ".act"),
              "M\xC3\x9Cller.ACT");
}

}   // namespace
