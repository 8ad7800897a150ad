// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/fund_names.h"
#include "support/screen_test.h"
#include "state/loaders.h"

namespace {

// Run as an exit handler in the child process of a death test: EXPECT_EXIT matches only what the
// child writes to stderr, so the screen has to be copied there. Each row ends in a newline, which
// lets a pattern pin a message to a whole row.
void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

class FundNamesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
    }
    void TearDown() override {
        // The list is global and outlives the fixture, so each test gives up its own nodes.
        ReleaseFundNames();
        TempDirTest::TearDown();
    }
};

// The texts from Head to Tail, checking each Prev link on the way.
std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    const FundNameNode* previous = nullptr;
    // The end is known by the address of Tail, not by its text, so a line that reads DUMMY is
    // still collected. With an empty list Head is Tail, the loop does not run and previous stays
    // null, as Tail->Prev must be. A list must have been loaded before this is called.
    for (const FundNameNode* node = FundNames.Head; node != FundNames.Tail; node = node->Next) {
        EXPECT_EQ(node->Prev, previous) << "line " << texts.size() + 1;
        texts.push_back(Text(node->Text));
        previous = node;
    }
    EXPECT_EQ(FundNames.Tail->Prev, previous);
    EXPECT_EQ(Text(FundNames.Tail->Text), "DUMMY");
    return texts;
}

TEST_F(FundNamesTest, LinesBecomeADoublyLinkedListEndingInTheDummyNode) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string Bytes;
        Lines Expected;
    };
    const std::string sixty = "101 Marendo Growth and Income Fund of the Americas Class A";
    // The long text has 58 characters and is cut after 46, at "Amer"; the rest is dropped and does
    // not become a line of its own. Byte 0x1A ends the text. Its literal is split because the
    // digits of 707 would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"101 Growth\r\n202 Income\r\n303 Bonds\r\n", {"101 Growth", "202 Income", "303 Bonds"}},
        {"", {}},
        {sixty + "\r\n404 Next\r\n", {sixty.substr(0, 46), "404 Next"}},
        {"505 Last without line end", {"505 Last without line end"}},
        {"606 One\r\n\x1A"
         "707 Hidden\r\n",
         {"606 One"}},
        {"\r\nDUMMY\r\n\r\n", {"", "DUMMY", ""}},   // an ordinary line, however it reads
        {"808 Linux\n909 Editor\n", {"808 Linux", "909 Editor"}},
    };
    for (const Case& c : cases) {
        WriteFileBytes("KV53.NMS", c.Bytes);
        LoadFundNames();
        EXPECT_EQ(ListTexts(), c.Expected) << testing::PrintToString(c.Bytes);
    }
}

TEST_F(FundNamesTest, AnEmptyFileGivesTheDummyNodeAlone) {
    WriteFileBytes("kv53.nms", "");
    LoadFundNames();
    EXPECT_EQ(FundNames.Head, FundNames.Tail);
    EXPECT_EQ(FundNames.Tail->Prev, nullptr);
}

TEST_F(FundNamesTest, LoadingAgainReplacesTheListWithoutKeepingTheOldNodes) {
    std::string bytes;
    for (int line = 0; line < 40000; ++line) bytes += std::to_string(line) + " Fund\r\n";
    WriteFileBytes("kv53.nms", bytes);
    LoadFundNames();
    size_t memory = FundNamesMemory();
    LoadFundNames();
    // Nodes left over from the first load would make this figure grow.
    EXPECT_EQ(FundNamesMemory(), memory);
    EXPECT_EQ(ListTexts().size(), 40000u);
    EXPECT_EQ(Text(FundNames.Tail->Prev->Text), "39999 Fund");
}

TEST_F(FundNamesTest, AMissingFileEndsTheProgramWithTheMessage) {
    // The block runs in a child process, so ending the program there leaves the test running. The
    // handler has to be added before the load, which does not return.
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            LoadFundNames();
        },
        ::testing::ExitedWithCode(0), "\nCan't find KVXX.NMS... See documentation to create it.\n");
}

TEST_F(FundNamesTest, ADeviceOrAFifoIsNoFundNamesFile) {
    ASSERT_EQ(symlink("/dev/zero", "kv53.nms"), 0);   // would give zeros for ever
    EXPECT_EQ(ReadFundNamesFile(), FundNamesMissing);
    // This removes the link itself, not the device it points to.
    std::remove("kv53.nms");
    ASSERT_EQ(mkfifo("kv53.nms", 0600), 0);
    // Holding a write end open means that a plain read would wait for ever instead of meeting the
    // end of the file.
    int writer = open("kv53.nms", O_RDWR | O_NONBLOCK);   // a writer that never writes
    EXPECT_EQ(ReadFundNamesFile(), FundNamesMissing);
    close(writer);
    // With the writer closed, even a plain blocking open for reading would hang here, so the load
    // must turn the FIFO down without waiting on it.
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            LoadFundNames();
        },
        ::testing::ExitedWithCode(0), "\nCan't find KVXX.NMS... See documentation to create it.\n");
}

TEST_F(FundNamesTest, AFileOrAListBeyondSixtyFourMegabytesEndsTheProgramWithTheMessage) {
    struct Case {
        const char* Story;
        void (*Make)();
    };
    const Case cases[] = {
        {"a file of more than 64 MB",
         [] {
             WriteFileBytes("kv53.nms", "101 Growth\r\n");
             // Truncate stretches the file to one byte over the limit without writing the bytes
             // between.
             ASSERT_EQ(truncate("kv53.nms", TextFileLimit + 1), 0);
         }},
        {"short lines whose nodes would hold more than 64 MB",
         [] { WriteFileBytes("kv53.nms", std::string(TextFileLimit / sizeof(FundNameNode) + 1, '\n')); }},
    };
    // In the second case the file is far below the limit, but each newline makes a node, and limit
    // / node size + 1 nodes together exceed it. A refused read must leave no nodes behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Story);
        c.Make();
        EXPECT_EQ(ReadFundNamesFile(), FundNamesTooLarge);
        EXPECT_EQ(FundNamesMemory(), 0u);
        EXPECT_EXIT(
            {
                AddExitHandler(DumpScreenToStderr);
                LoadFundNames();
            },
            ::testing::ExitedWithCode(0), "\nKVXX.NMS is larger than 64 MB... See documentation.\n");
    }
    // Just within the limit, the list loads.
    WriteFileBytes("kv53.nms", std::string(TextFileLimit / sizeof(FundNameNode) / 2, '\n'));
    EXPECT_EQ(ReadFundNamesFile(), FundNamesLoaded);
}

}   // namespace
