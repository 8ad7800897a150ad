// SPDX-License-Identifier: MIT
// Where the report goes: the dialogue, the file and its name, the printer, and failures.
#include "screens/report.h"
#include "support/test_lists.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/date.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/report_fixture.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "screens/open_list_screen.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

namespace {

TEST_F(ReportTest, DialogueAsksWhereInItsBoxAndIgnoresOtherKeysSilently) {
    PushCheck([] {
        EXPECT_EQ(ScreenChar(15, 10), 0xC9);
        EXPECT_EQ(ScreenChar(65, 14), 0xBC);
        EXPECT_EQ(AttributeAt(15, 10), Attr(0, 5));
        EXPECT_EQ(RowSpan(11, 16, 36), "Send data to Printer or File (P/F)? ");
        EXPECT_EQ(AttributeAt(16, 11), Attr(0, 5));
        EXPECT_EQ(AttributeAt(64, 13), Attr(0, 5));
        EXPECT_TRUE(Console.CursorVisible);
    });
    Type("x");
    PressKey(KeyF1);
    Type("f");
    PushCheck([] {
        EXPECT_EQ(RowSpan(11, 16, 49), "Send data to Printer or File (P/F)? " + std::string(13, ' ')) << "no echo";
        EXPECT_EQ(RowSpan(12, 16, 37), "Name of output file (8 letters max): ");
    });
    Type("monthly-report\r");
    PrintReport(Screen);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_TRUE(std::filesystem::exists("monthly-.prn"));
    EXPECT_FALSE(std::filesystem::exists("monthly-report.prn"));
    EXPECT_EQ(Console.WindowTop, 1);
    EXPECT_EQ(Console.WindowBottom, 25);
    EXPECT_EQ(Console.Attribute, Attr(14, 1));
    EXPECT_TRUE(Console.CursorVisible);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
}

// The whole typed line is edited first and cut to 8 characters afterwards.
TEST_F(ReportTest, FileNameIsEditedAsAWholeLineThenCutToEightCharacters) {
    const std::string longLine = std::string(100, 'a') + std::string(30, 'b');   // 3 keys past 127
    const struct {
        std::string Keys;
        const char* File;
    } cases[] = {
        {"monthly-report\b\b\b", "monthly-.prn"},
        {"monthly-report" + std::string(7, '\b'), "monthly.prn"},
        {"ab\bc", "ac.prn"},
        {"summary2026\b\b\b\b\b\b\bY", "summY.prn"},
        {longLine + std::string(125, '\b'), "aa.prn"},
        {longLine + std::string(120, '\b'), "aaaaaaa.prn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Type("F" + c.Keys + "\r");
        PrintReport(Screen);
        ASSERT_TRUE(std::filesystem::exists(c.File));
        EXPECT_EQ(ReadFileBytes(c.File).back(), '\f');
        EXPECT_EQ(PendingKeyBytes(), 0);
        std::filesystem::remove(c.File);
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_NE(entry.path().extension(), ".prn") << "no other report: " << entry.path();
    }
}

// What is typed past the row's end goes on at the next row of the dialogue and
// scrolls it; Backspace takes it back across the rows.
TEST_F(ReportTest, ALongFileNameRunsOnInTheDialogueAndIsErasedAcrossItsRows) {
    Type("F" + std::string(20, 'n'));
    PushCheck([] {
        EXPECT_EQ(RowSpan(12, 16, 49), "Name of output file (8 letters max): " + std::string(12, 'n'));
        EXPECT_EQ(RowSpan(13, 16, 49), std::string(8, 'n') + std::string(41, ' '));
        EXPECT_EQ(Console.CursorX, 24);
    });
    Type(std::string(10, '\b'));
    PushCheck([] {
        EXPECT_EQ(RowSpan(12, 16, 49), "Name of output file (8 letters max): " + std::string(10, 'n') + "  ");
        EXPECT_EQ(RowSpan(13, 16, 49), std::string(49, ' '));
    });
    Type("\r");
    PrintReport(Screen);
    EXPECT_TRUE(std::filesystem::exists("nnnnnnnn.prn"));
}

TEST_F(ReportTest, ExistingFileIsOverwrittenOrAppendedTo) {
    const std::string earlier = "an earlier report\r\n\f";
    const std::string report = PrintToFile("fresh");
    const struct {
        const char* Keys;
        std::string Expected;
    } cases[] = {{"O", report}, {"o", report}, {"xA", earlier + report}, {"a", earlier + report}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        WriteFileBytes("old.prn", earlier);
        Type("Fold\r");
        PushCheck([] { EXPECT_EQ(RowSpan(13, 16, 40), "File exists. Overwrite or Append (O/A)? "); });
        Type(c.Keys);
        PrintReport(Screen);
        EXPECT_EQ(ReadFileBytes("old.prn"), c.Expected);
    }
}

TEST_F(ReportTest, NameThatCannotBeCreatedIsAskedAgain) {
    std::filesystem::create_directory("folder.prn");
    auto refused = [](const std::string& name) {
        return [name] {
            EXPECT_EQ(RowSpan(11, 16, 37 + name.size()), "Name of output file (8 letters max): " + name);
            EXPECT_EQ(RowSpan(12, 16, 32), "Can't open that file, try again.");
            EXPECT_EQ(RowSpan(13, 16, 29), "Strike any key to continue...");
        };
    };
    Type("F\r");   // no name at all
    PushCheck(refused(""));
    Type(" folder\r");
    PushCheck(refused("folder"));
    Type(" ");
    PushCheck([] { EXPECT_EQ(RowSpan(13, 16, 37), "Name of output file (8 letters max): "); });
    Type("good\r");
    PrintReport(Screen);
    EXPECT_EQ(ReadFileBytes("good.prn").back(), '\f');
    EXPECT_FALSE(std::filesystem::exists(".prn"));
}

// Where no name can be made a file (a folder that takes none), Esc is the
// way back: the list comes back as it was, and no report is written.
TEST_F(ReportTest, EscAtTheNamePromptGoesBackToTheListWithNoReport) {
    std::filesystem::create_directory("folder.prn");
    Assign(AccountAt(Lists.Accounts, 1).FundNumber, "315");
    Assign(AccountAt(Lists.Accounts, 1).Description, "Growth Fund");
    ShowList(AccountMode, 1);
    for (const char* keys : {"F\x1b", "Ffolder\r \x1b", "Fhalf\x1b"}) {
        OpenListScreen(Screen, AccountMode);
        std::vector<std::string> before;
        for (int row = 1; row <= 25; ++row) before.push_back(Row(row));
        Type(keys);
        ListCommand(Screen, ExtendedKey(KeyAltP));
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), before[static_cast<size_t>(row - 1)]) << keys;
        EXPECT_EQ(PendingKeyBytes(), 0) << keys;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"folder.prn", "jobs"})) << keys;
    }
}

TEST_F(ReportTest, ANameThatIsNoDosNameIsAskedAgainAndLettersBeyondAsciiAreUtf8OnDisk) {
    std::filesystem::create_directory("sub");
    auto refused = [](const std::string& name) {
        return [name] {
            EXPECT_EQ(RowSpan(11, 16, 37 + name.size()), "Name of output file (8 letters max): " + name);
            EXPECT_EQ(RowSpan(12, 16, 32), "Can't open that file, try again.");
        };
    };
    Type("F../out\r");   // the folder above
    PushCheck(refused("../out"));
    Type(" .hidden\r");   // a hidden file
    PushCheck(refused(".hidden"));
    Type(" sub/x\r");   // a file in another folder
    PushCheck(refused("sub/x"));
    Type(" \x82t\x82\r");   // "été" in code page 437
    PrintReport(Screen);
    EXPECT_EQ(ReadFileBytes("\xC3\xA9t\xC3\xA9.prn").back(), '\f');
    EXPECT_FALSE(std::filesystem::exists("../out.prn"));
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"jobs", "sub", "\xC3\xA9t\xC3\xA9.prn"}));
}

TEST_F(ReportTest, PrinterGetsTheSameBytesAfterItsWarning) {
    UsePrinterFile("lpt1.out");
    const std::string report = PrintToFile("copy");
    Type("P");
    PushCheck([] {
        EXPECT_EQ(RowSpan(12, 16, 33), "Be sure you printer is turned on.");
        EXPECT_EQ(RowSpan(13, 16, 27), "Press any key to proceed...");
    });
    PressKey(KeyF10);
    PrintReport(Screen);
    EXPECT_EQ(ReadFileBytes("lpt1.out"), report);
}

TEST_F(ReportTest, SpoolerTakesTheReportAsOneJob) {
    const std::string report = PrintToFile("copy");
    UseFakeSpooler(SpoolerTakesJobs);
    Type("p ");
    PrintReport(Screen);
    EXPECT_EQ(SpooledJobs(), std::vector<std::string>{report});
}

// The list screen's unsaved changes survive a failing printer or report file.
TEST_F(ReportTest, FailingOutputIsReportedAndTheListComesBackUnchanged) {
    FillAccounts();
    ShowList(AccountMode, TableSlots);
    const std::string before(RecordOf(Lists.Accounts, 0), Lists.Accounts.Records.size());
    const struct {
        const char* Name;
        std::function<void(ReportTest&)> Arrange;
        const char* Keys;
        const char* Message;
    } cases[] = {
        {"printer cannot be opened", [](ReportTest& t) { t.UsePrinterFile("no-folder/lpt1"); }, "P",
         "Printer error..."},
        {"printer refuses the lines", [](ReportTest&) { setenv("KALVANO_LPT1", "/dev/full", 1); }, "P ",
         "Printer error..."},
        {"no spooler", [](ReportTest& t) { t.UseFakeSpooler(NoSpoolerCommand); }, "P ", "Printer error..."},
        {"spooler fails", [](ReportTest& t) { t.UseFakeSpooler(SpoolerFails); }, "P ", "Printer error..."},
        {"disk full", [](ReportTest&) { FailWritesAfter(300); }, "Fcut\r", "Can't write that file..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearSoundLog();
        c.Arrange(*this);
        Type(c.Keys);
        PushCheck([&c] {
            EXPECT_EQ(RowSpan(11, 16, 49), c.Message + std::string(49 - std::strlen(c.Message), ' '));
            EXPECT_EQ(RowSpan(12, 16, 29), "Strike any key to continue...");
        });
        Type("k");
        PrintReport(Screen);
        FailWritesAfter(-1);
        EXPECT_EQ(PendingKeyBytes(), 0);
        EXPECT_EQ(std::string(RecordOf(Lists.Accounts, 0), Lists.Accounts.Records.size()), before);
        EXPECT_EQ(Console.WindowTop, 1);
        EXPECT_EQ(Row(11), "");
    }
    EXPECT_EQ(ReadFileBytes("cut.prn").size(), 300u) << "a report cut short stays as far as it was written";
}

}   // namespace
