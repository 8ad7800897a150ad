// SPDX-License-Identifier: MIT
// What kalvano-data is given may come from anyone: its messages show control
// bytes as \xNN (an escape sequence in a cell never reaches the terminal, a
// NUL never cuts a message), and a file far larger than a list is refused
// with a message before it is read, never with an abort.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "data/message_text.h"
#include "data_tool.h"

namespace {

constexpr char Header[] = "FundNumber,Description,AccountNumber,SecurityCode,Shares,Price,Yield,Value\r\n";

bool HasControlByteBesidesLineEnds(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        unsigned char b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n') || b == 0x7F;
    });
}

TEST(Messages, ShowControlBytesAsHexAndKeepEveryLetter) {
    struct Case {
        std::string Text;
        std::string Shown;
    };
    const Case cases[] = {
        {"plain text, 12.5%", "plain text, 12.5%"},
        {"clear \x1B[2J and title \x1B]0;x\x07", "clear \\x1B[2J and title \\x1B]0;x\\x07"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"tab\tcr\rdel\x7F", "tab\\x09cr\\x0Ddel\\x7F"},
        {"C1 \xC2\x9B" "31m", "C1 \\xC2\\x9B31m"},                        // CSI as one code point
        {"not UTF-8 \xFF\x9B", "not UTF-8 \\xFF\\x9B"},                  // CSI as a lone byte
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88"},
        {"cut short \xE2\x82", "cut short \\xE2\\x82"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableText(c.Text), c.Shown);
}

TEST(Messages, OfTheToolQuoteNoControlByteFromTheCsvOrTheCommandLine) {
    TempFolder folder;
    folder.Write({"in.csv", std::string(Header) + "315,\x1B[2J\x1B]0;owned\x07" + std::string("\0tail", 5) +
                                ",0001234567,1234,1,1,1,1\r\n"});
    ToolRun bad = RunData(folder, {"import", "in.csv", "MAIN.ACT"});
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_FALSE(HasControlByteBesidesLineEnds(bad.Err)) << bad.Err;
    EXPECT_NE(bad.Err.find("in.csv:2: Description \"\\x1B[2J\\x1B]0;owned\\x07\\x00tail\""), std::string::npos)
        << bad.Err;

    ToolRun usage = RunData(folder, {"import", "in.csv", "OUT\x1B[31m.TXT"});
    EXPECT_EQ(usage.Exit, 2);
    EXPECT_FALSE(HasControlByteBesidesLineEnds(usage.Err)) << usage.Err;
    EXPECT_NE(usage.Err.find("OUT\\x1B[31m.TXT"), std::string::npos) << usage.Err;

    ToolRun option = RunData(folder, {"export", "--format", "\x1B[5mcsv", "MAIN.ACT"});
    EXPECT_EQ(option.Exit, 2);
    EXPECT_FALSE(HasControlByteBesidesLineEnds(option.Err)) << option.Err;
}

// The item fields of a history reach the terminal in the item report and
// the chart's title: shown as the messages show control bytes.
TEST(Output, ShowsNoControlByteOfAHistorysFields) {
    TempFolder folder;
    const std::string evil = "\x1B]0;owned\x07\x1B[2J";
    folder.Write({"MAIN.ACT.history", "2026-06-01\t" + evil + "\t0001\t1\t2\t2.00\n"});
    for (const char* command : {"history", "chart"}) {
        SCOPED_TRACE(command);
        ToolRun run = RunData(folder, {command, "--item", "0001", "MAIN.ACT"});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_FALSE(HasControlByteBesidesLineEnds(run.Out)) << run.Out;
        EXPECT_NE(run.Out.find("\\x1B]0;owned\\x07\\x1B[2J:0001"), std::string::npos) << run.Out;
    }
}

// An answer that cannot be written is a failure with its cause, never a
// silent success: standard output on a full disk, a list file where a folder
// stands.
TEST(Output, EveryWriteThatFailsEndsWithOneAndNamesItsCause) {
    TempFolder folder;
    folder.Write({"in.csv", std::string(Header) + "315,Growth Fund,0001234567,1234,1,1,1,1\r\n"});
    ASSERT_EQ(RunData(folder, {"import", "in.csv", "MAIN.ACT"}).Exit, 0);
    folder.Write({"MAIN.ACT.history", "2026-06-01\t315\t0001234567\t1\t1\t1\n"});
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"-V"}, {"help", "import"}, {"export", "--help"}, {"export", "MAIN.ACT"},
        {"history", "MAIN.ACT"}, {"chart", "MAIN.ACT"}, {"import", "in.csv", "-"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        std::string line = "'" KALVANO_DATA_BINARY "'";
        for (const std::string& argument : arguments) line += " " + argument;
        SCOPED_TRACE(line);
        ToolRun run = RunIn(folder, "/bin/sh", {"-c", line + " >/dev/full"});
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Err, "kalvano-data: cannot write to standard output: No space left on device\n");
    }
    ASSERT_TRUE(std::filesystem::create_directory(folder.PathOf("FOLDER.ACT")));
    ToolRun list = RunData(folder, {"import", "--force", "in.csv", "FOLDER.ACT"});
    EXPECT_EQ(list.Exit, 1);
    EXPECT_NE(list.Err.find("kalvano-data: FOLDER.ACT: cannot be written (a folder, not a file)\n"), std::string::npos)
        << list.Err;
}

// A file of the given size whose first bytes are given; the rest is a hole
// (NUL bytes that take no disk).
void WriteSparse(const TempFolder& folder, const std::string& name, const std::string& start, off_t size) {
    folder.Write({name, start});
    int fd = open(folder.PathOf(name).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(Input, FarLargerThanAnyListIsRefusedBeforeItIsRead) {
    constexpr off_t Huge = 150LL * 1024 * 1024;   // one cell of 150 MB
    TempFolder folder;
    WriteSparse(folder, "huge.csv", std::string(Header) + "315,", Huge);
    ToolRun import = RunData(folder, {"import", "huge.csv", "MAIN.ACT"});
    EXPECT_EQ(import.Exit, 1);
    EXPECT_EQ(import.Err, "kalvano-data: huge.csv: larger than 4 MB, far more than a list of 80 rows: "
                          "nothing written to MAIN.ACT\n");
    EXPECT_FALSE(folder.Exists("MAIN.ACT"));

    WriteSparse(folder, "HUGE.ACT", "", Huge);
    ToolRun export_ = RunData(folder, {"export", "HUGE.ACT"});
    EXPECT_EQ(export_.Exit, 1);
    EXPECT_EQ(export_.Out, "");
    EXPECT_NE(export_.Err.find("HUGE.ACT: neither an account file nor a stock file: 157286400 bytes"),
              std::string::npos)
        << export_.Err;
}

TEST(Input, JustUnderTheLimitIsReadAndJudgedRowByRow) {
    TempFolder folder;
    std::string csv = Header;
    csv += "315,Growth Fund,0001234567,1234,1,1,1,1\r\n";
    csv += std::string(4 * 1024 * 1024 - csv.size(), ' ');
    folder.Write({"big.csv", csv});
    ToolRun import = RunData(folder, {"import", "big.csv", "MAIN.ACT"});
    EXPECT_EQ(import.Exit, 1);
    EXPECT_EQ(import.Err.find("larger than"), std::string::npos) << import.Err;
    EXPECT_NE(import.Err.find("big.csv:3:"), std::string::npos) << import.Err.substr(0, 300);
}

}   // namespace
