// SPDX-License-Identifier: MIT
#include "screens/document.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "support/printing_fixture.h"
#include "ui/screen_kit.h"

namespace {

constexpr char Prompt[] = "    Be sure your printer is set up; press ENTER to begin printing...";
// The text ends in a blank that Row does not return, so the tests compare its first 51 characters:
// 22 blanks and 29 of text.
constexpr char AnyKey[] = "                      Strike any key to continue... ";

// Repeats a whole string, which is needed for a UTF-8 letter of two bytes, as the std::string
// constructor repeats a single char.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class DocumentTest : public PrinterFolderTest {
protected:
    // The base class goes first because the printer file is placed in the folder it sets up.
    void SetUp() override {
        PrinterFolderTest::SetUp();
        UseScheme(Normal);
        UsePrinterFile("lpt1.out");
    }
    std::string Printed() const { return ReadFileBytes(Directory + "/lpt1.out"); }
};

TEST_F(DocumentTest, DocumentLinesReachThePrinterAsDosLinesThenOneFormFeed) {
    const std::string longLine(100, 'L');
    // A lone 0x82 is not valid UTF-8, so such a line passes through as code page 437. The UTF-8
    // line of 40 x and 50 accented letters is 140 bytes but 90 letters; the cut at 80 counts
    // letters, leaving 40 x and 40 bytes of 0x82.
    const struct {
        const char* Name;
        std::string Document;
        std::string Printed;
    } cases[] = {
        {"empty document", "", "\f"},
        {"DOS lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n\f"},
        {"empty lines kept", "\r\n\r\nx\r\n", "\r\n\r\nx\r\n\f"},
        {"long line cut to 80", longLine + "\r\nnext\r\n", longLine.substr(0, 80) + "\r\nnext\r\n\f"},
        {"last line without its end", "one\r\nlast", "one\r\nlast\r\n\f"},
        {"Ctrl-Z ends the document", "one\r\ntw\x1Ao\r\nnever\r\n", "one\r\ntw\r\n\f"},
        {"Linux line ends", "one\ntwo\n", "one\r\ntwo\r\n\f"},
        // A document written with a Linux editor prints in the printer's code page 437.
        {"UTF-8 letters", "Caf\xC3\xA9 \xC2\xBD \xE2\x95\x90\n", "Caf\x82 \xAB \xCD\r\n\f"},
        {"UTF-8 line cut to 80 letters", std::string(40, 'x') + Repeated("\xC3\xA9", 50) + "\n",
         std::string(40, 'x') + std::string(40, '\x82') + "\r\n\f"},
        {"code page 437 bytes kept", "Caf\x82 \xAB\r\n", "Caf\x82 \xAB\r\n\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Output is appended to the printer file, so it is emptied for each case or Printed would
        // also return the earlier ones.
        WriteFileBytes("lpt1.out", "");
        WriteFileBytes("kv53.doc", c.Document);
        Type("\r");
        PrintDocument("kv53.doc");
        EXPECT_EQ(Printed(), c.Printed);
    }
}

TEST_F(DocumentTest, PromptOnRowTwentyTwoAndWhatIsTypedThereIsNotPrinted) {
    WriteFileBytes("kv53.doc", "text\r\n");
    // Queued ahead of the keys, so it runs while the prompt is waiting and before any answer has
    // been typed.
    PushCheck([] {
        EXPECT_EQ(Row(22), Prompt);
        EXPECT_EQ(Row(1), "");
        EXPECT_EQ(CursorRow(), 22);
    });
    Type("typed before enter\r");
    PrintDocument("kv53.doc");
    EXPECT_EQ(Printed(), "text\r\n\f");
    // Enter on row 22 moves the cursor down to the start of row 23.
    EXPECT_EQ(CursorRow(), 23);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(Row(24), "");
}

TEST_F(DocumentTest, MissingDocumentSaysSoAndPrintsNothing) {
    // A single key is queued, for the message on row 25. Were the printer prompt shown as well, it
    // would need an Enter that is not there.
    Type("x");
    PrintDocument("kv53.doc");
    EXPECT_EQ(Row(22), "   Can't find kv53.doc on the default drive.");
    EXPECT_EQ(Row(25), std::string(AnyKey).substr(0, 51));
    EXPECT_EQ(PendingKeyBytes(), 0);
    EXPECT_EQ(Printed(), "");
}

TEST_F(DocumentTest, ADocumentBeyondSixtyFourMegabytesOrNotAFileSaysSoAndPrintsNothing) {
    WriteFileBytes("kv53.doc", "page\r\n");
    // truncate extends the file to one byte past the limit without writing the data, so the test
    // stays quick and takes little disk space.
    ASSERT_EQ(truncate("kv53.doc", TextFileLimit + 1), 0);
    Type("x");
    PrintDocument("kv53.doc");
    EXPECT_EQ(Row(22), "   kv53.doc is larger than 64 MB.");
    EXPECT_EQ(PendingKeyBytes(), 0);
    // /dev/zero never reaches an end, so it has to be turned down for not being a regular file
    // before anything tries to read it whole.
    ASSERT_EQ(symlink("/dev/zero", "zero.doc"), 0);
    Type("x");
    PrintDocument("zero.doc");
    EXPECT_EQ(Row(22), "   Can't find zero.doc on the default drive.");
    EXPECT_EQ(PendingKeyBytes(), 0);
    EXPECT_EQ(Printed(), "");
}

TEST_F(DocumentTest, PrinterErrorIsShownOnRowTwentyThreeAndALaterPrintStartsAgain) {
    WriteFileBytes("kv53.doc", "one\r\ntwo\r\n");
    // Each Arrange sets up one way of failing: on the write, on the open, with no command to
    // start, and with a command that reports failure. The message must be the same for all four.
    const struct {
        const char* Name;
        std::function<void(DocumentTest&)> Arrange;
    } cases[] = {
        {"device refuses", [](DocumentTest&) { setenv("KALVANO_LPT1", "/dev/full", 1); }},
        {"device cannot be opened", [](DocumentTest& t) { t.UsePrinterFile("no-folder/lpt1"); }},
        {"no spooler", [](DocumentTest& t) { t.UseFakeSpooler(NoSpoolerCommand); }},
        {"spooler fails", [](DocumentTest& t) { t.UseFakeSpooler(SpoolerFails); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetConsole();
        c.Arrange(*this);
        // Enter starts the printing, and the "k" below answers the wait that follows the error
        // message.
        Type("\r");
        Type("k");
        PrintDocument("kv53.doc");
        EXPECT_EQ(Row(23), "    Printer error...");
        EXPECT_EQ(Row(25), std::string(AnyKey).substr(0, 51));
        EXPECT_EQ(PendingKeyBytes(), 0);
        // Lpt1 outlives a single print, so it is closed here to make the next case open the
        // destination it has just arranged.
        ClosePrinter(Lpt1);
    }
    UseFakeSpooler(SpoolerTakesJobs);
    Type("\r");
    PrintDocument("kv53.doc");
    // Exactly one job arrives, so nothing from the failed prints was held back and sent along with
    // this one.
    EXPECT_EQ(SpooledJobs(), std::vector<std::string>{"one\r\ntwo\r\n\f"});
}

TEST_F(DocumentTest, PrinterOutputStaysOpenBetweenPrints) {
    WriteFileBytes("kv53.doc", "page\r\n");
    // One Enter for each of the two prints, as the prompt is shown again even though the output is
    // already open.
    Type("\r\r");
    PrintDocument("kv53.doc");
    PrintDocument("kv53.doc");
    // The second page follows the first, and each print ends with its own form feed.
    EXPECT_EQ(Printed(), "page\r\n\fpage\r\n\f");
    EXPECT_TRUE(Lpt1.Open);
}

}   // namespace
