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
