// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "state/loaders.h"
#include "portfolio/table_file.h"

namespace {

// Checks how the settings record is created, loaded and saved as kv53.cnf, comparing it byte by
// byte with images built field by field. The tests share the global Settings record, so SetUp
// fills it with a marker byte and lifts the write failure a test may have set. Paths that end the
// program run in a child process through EXPECT_EXIT; the parent shares the temporary folder and
// checks afterwards what the child left there.
constexpr char Question[] = "Can't find configuration file - shall I create it ? (Y/N) ";

// Used as an exit handler in the child processes. EXPECT_EXIT matches the child's standard error,
// while the program's messages go to the headless screen, so the rows are copied over at the end.
void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

// A PString field as stored: length byte, the text, zero filler.
std::string Field(std::string_view text, size_t maximum) { return PStringBytes(text, maximum); }

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

// A text field takes its maximum plus one length byte: 17, 24, 9, 9, 11 and 5 make 75, and six
// single bytes bring the record to 81. The dial speed therefore sits at offset 19, after 1 + 1 +
// 17.
std::string DefaultSettingsBytes() {
    return Byte(0) + Byte(1) + Field("M1", 16) + Byte(70) + Field("1-800-555-0142", 23) + Byte(1) + Field("MAIN", 8) +
           Field("STOCKS", 8) + Byte(0) + Field("123456789", 10) + Field("7316", 4) + Byte(0);
}

std::string SettingsBytes() { return std::string(reinterpret_cast<const char*>(&Settings), sizeof Settings); }

class SettingsFileTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen(true);
        FailWritesAfter(-1);
        // A byte that the defaults or a load fail to set keeps the value EEh and shows up in the
        // comparison.
        std::memset(&Settings, 0xEE, sizeof Settings);
    }
    void TearDown() override {
        FailWritesAfter(-1);
        TempDirTest::TearDown();
    }
};

TEST_F(SettingsFileTest, DefaultsHaveTheFixedByteLayout) {
    ASSERT_EQ(DefaultSettingsBytes().size(), 81u);
    SetDefaultSettings();
    EXPECT_EQ(SettingsBytes(), DefaultSettingsBytes());
}

TEST_F(SettingsFileTest, AMissingFileIsCreatedWithTheDefaultsOnYes) {
    for (const char* answer : {"Y\r", "y\r", "yes please\r"}) {
        // Each answer has to meet a missing file again, or the second one would simply load what
        // the first created.
        std::filesystem::remove("kv53.cnf");
        ResetHeadlessScreen(true);
        Type(answer);
        LoadSettings();
        // The size of the array counts its closing zero byte, hence the minus one.
        EXPECT_EQ(Row(24).substr(0, sizeof Question - 1), Question) << answer;
        EXPECT_EQ(ReadFileBytes("kv53.cnf"), DefaultSettingsBytes()) << answer;
        EXPECT_EQ(SettingsBytes(), DefaultSettingsBytes()) << answer;
        // The rest of the answer and its Enter must be consumed, or they would answer the
        // program's next question.
        EXPECT_EQ(PendingKeyBytes(), 0) << answer;
    }
    struct stat info {};
    stat("kv53.cnf", &info);
    // The new file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, AnyOtherAnswerEndsTheProgramWithoutWritingAFile) {
    // The answer with a leading blank counts as a no, since the first character decides.
    for (const char* answer : {"n\r", "\r", " y\r", "Q\r"}) {
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                Type(answer);
                LoadSettings();
            },
            ::testing::ExitedWithCode(0), "Can't find configuration file - shall I create it \\? \\(Y/N\\)")
            << answer;
        // Checked in the parent after the child has ended with code 0; a refusal is a normal end
        // of the program.
        EXPECT_FALSE(std::filesystem::exists("kv53.cnf")) << answer;
    }
}

TEST_F(SettingsFileTest, TheFileIsFoundWhateverTheCaseOfItsName) {
    std::string bytes = DefaultSettingsBytes();
    bytes[0] = 1;   // colour monitor
    WriteFileBytes("KV53.CNF", bytes);
    LoadSettings();
    EXPECT_EQ(Settings.MonitorType, 1);
    // An empty question row shows that the file was found under its upper-case name and no new one
    // was offered.
    EXPECT_EQ(Row(24), "");
}

TEST_F(SettingsFileTest, OnlyTheFirstRecordOfALongFileIsUsedAndASaveWritesOne) {
    std::string first = DefaultSettingsBytes();
    // Offset 19 is the dial speed. A value above 127 also shows that the byte is read as unsigned.
    first[19] = static_cast<char>(200);
    // One whole extra record follows, 162 bytes in all, and the save below must leave just the
    // first 81.
    WriteFileBytes("kv53.cnf", first + std::string(81, 'z'));
    LoadSettings();
    EXPECT_EQ(Settings.DialSpeed, 200);
    EXPECT_EQ(ReadFileBytes("kv53.cnf").size(), 162u);   // a load changes nothing on disk
    SaveSettings();
    EXPECT_EQ(ReadFileBytes("kv53.cnf"), first);
}

TEST_F(SettingsFileTest, DamagedValuesLoadAndLengthsReadAsTheFieldsMaximum) {
    // The length bytes read 255 as well, far beyond their fields, so Text has to stop at 8 and 4
    // characters.
    std::string bytes(81, '\xFF');
    WriteFileBytes("kv53.cnf", bytes);
    LoadSettings();
    EXPECT_EQ(Settings.CommPort, 255);
    EXPECT_EQ(Text(Settings.AccountFileName), std::string(8, '\xFF'));
    EXPECT_EQ(Text(Settings.QuoteSecurityCode).size(), 4u);
}

TEST_F(SettingsFileTest, ASavedRecordLoadsBackByteForByte) {
    SetDefaultSettings();
    Assign(Settings.PhoneNumber, "9,1-555-0199");
    Assign(Settings.QuoteSecurityCode, "0042");
    Settings.MonitorType = 1;
    Settings.EliminateSnow = 1;
    // Copied before the save, so a change that SaveSettings made to the record in memory would be
    // noticed too.
    std::string saved = SettingsBytes();
    SaveSettings();
    std::memset(&Settings, 0, sizeof Settings);
    LoadSettings();
    EXPECT_EQ(SettingsBytes(), saved);
    EXPECT_EQ(ReadFileBytes("kv53.cnf"), saved);
}

TEST_F(SettingsFileTest, AShortFileEndsTheProgramWithTheReadErrorAndStaysAsItWas) {
    // An empty file and one that is a single byte short of a record.
    for (size_t size : {0, 80}) {
        std::string bytes = DefaultSettingsBytes().substr(0, size);
        WriteFileBytes("kv53.cnf", bytes);
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                LoadSettings();
            },
            ::testing::ExitedWithCode(100), "Runtime error 100")
            << size;
        EXPECT_EQ(ReadFileBytes("kv53.cnf"), bytes);
    }
}

TEST_F(SettingsFileTest, AFailedCreateEndsTheProgramWithItsErrorAtTheNextStep) {
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            FailWritesAfter(10);
            Type("Y\r");
            LoadSettings();
        },
        ::testing::ExitedWithCode(101), "Runtime error 101");
    // Neither a partial settings file nor a temporary one may remain after the failure.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(SettingsFileTest, AFailedSaveEndsTheProgramAndKeepsTheOldFile) {
    std::string old = DefaultSettingsBytes();
    WriteFileBytes("kv53.cnf", old);
    EXPECT_EXIT(
        {
            SetDefaultSettings();
            Settings.MonitorType = 1;
            FailWritesAfter(40);
            SaveSettings();
        },
        ::testing::ExitedWithCode(101), "");
    EXPECT_EQ(ReadFileBytes("kv53.cnf"), old);
}

}   // namespace
