// SPDX-License-Identifier: MIT
#include "platform/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/printing_fixture.h"
#include "support/screen_test.h"

namespace {

// Checks printer output along its two routes: a device file that takes the bytes unchanged, and a
// spooler command that takes them as jobs cut at form feeds. Tests choose the destination first,
// then open, write and close. Each call gives 0 or an error code, and a failure may surface in a
// later call than the one that caused it. One PrinterOutput can be opened again after it is
// closed.
class PrinterTest : public PrinterFolderTest {};

// With WNOHANG, waitpid gives 0 for a child still running and a pid for one that ended but was not
// reaped. Only -1 with ECHILD proves that neither is left. Clearing errno first keeps a stale
// ECHILD from passing the check.
void ExpectNoChildLeft() {
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Waits a bounded time for the first job to hold the bytes.
bool JobArrives(const PrinterFolderTest& test, const std::string& bytes) {
    // 500 polls with 10 ms pauses give the job about five seconds to arrive.
    for (int wait = 0; wait < 500; ++wait) {
        std::vector<std::string> jobs = test.SpooledJobs();
        // The whole contents are compared, so a job seen half written is simply polled again.
        if (!jobs.empty() && jobs.front() == bytes) return true;
        usleep(10 * 1000);
    }
    return false;
}

TEST_F(PrinterTest, DeviceGetsTheBytesAppendedAsTheyAreSent) {
    UsePrinterFile("lpt.out");
    WriteFileBytes("lpt.out", "earlier\f");
    PrinterOutput printer;
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, "one\r\n"), 0);
    // Read while the printer is still open: the bytes must reach the file with the write, not wait
    // for the close.
    EXPECT_EQ(ReadFileBytes("lpt.out"), "earlier\fone\r\n");
    ASSERT_EQ(WritePrinter(printer, "\f"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    // The second open must append as well; truncating here would lose both the earlier text and
    // the first job.
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, "two"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    EXPECT_EQ(ReadFileBytes("lpt.out"), "earlier\fone\r\n\ftwo");
}

TEST_F(PrinterTest, DeviceThatRefusesIsAnErrorForTheCaller) {
    mkfifo("nobody-reads", 0600);
    // /dev/full opens but fails each write for lack of space, the missing folder fails the open,
    // and a FIFO without a reader must not leave the open waiting for one.
    for (const char* device : {"/dev/full", "no-such-folder/lpt", "nobody-reads"}) {
        SCOPED_TRACE(device);
        setenv("KALVANO_LPT1", device, 1);
        PrinterOutput printer;
        int opened = OpenPrinter(printer);
        // The refusal may come from either call, so a failed open stands in for the write's result
        // and the handle is closed only if it was opened.
        int written = opened == 0 ? WritePrinter(printer, "line\r\n") : opened;
        EXPECT_NE(written, 0);
        if (opened == 0) ClosePrinter(printer);
    }
}

TEST_F(PrinterTest, SpoolerGetsOneJobPerFormFeedAndTheRestOnClose) {
    UseFakeSpooler(SpoolerTakesJobs);
    PrinterOutput printer;
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, "page one\r\n"), 0);
    ASSERT_EQ(WritePrinter(printer, "\f"), 0);
    EXPECT_TRUE(JobArrives(*this, "page one\r\n\f")) << "a form feed sends the job at once";
    ASSERT_EQ(WritePrinter(printer, "page two\f"), 0);
    ASSERT_EQ(WritePrinter(printer, "tail"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    // The jobs are read without polling, so ClosePrinter must not return before the spooler has
    // stored the tail.
    EXPECT_EQ(SpooledJobs(), (std::vector<std::string>{"page one\r\n\f", "page two\f", "tail"}));
    ExpectNoChildLeft();
}

TEST_F(PrinterTest, SpoolerThatCannotTakeTheJobIsAnErrorForTheCaller) {
    struct Case {
        const char* Name;
        FakeSpooler Spooler;
        size_t JobSize;
    };
    const Case cases[] = {
        {"no lp command", NoSpoolerCommand, 100},
        {"lp fails after reading", SpoolerFails, 100},
        {"lp gives up before reading a large job", SpoolerFailsAtOnce, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UseFakeSpooler(c.Spooler);
        PrinterOutput printer;
        ASSERT_EQ(OpenPrinter(printer), 0);
        // The form feed ends the job, so the spooler's failure has to come back from this very
        // write. The 1 MiB job is too big for a default pipe buffer, so the writer is still
        // sending when that spooler gives up.
        EXPECT_NE(WritePrinter(printer, std::string(c.JobSize, 'x') + "\f"), 0);
        EXPECT_EQ(ClosePrinter(printer), 0) << "the failed job is not sent again";
        ExpectNoChildLeft();
    }
}

TEST_F(PrinterTest, TheSpoolerGetsUtf8AndADeviceTheCodePageBytes) {
    // The literal is split before 12 because a hex escape takes every hex digit that follows:
    // \x9C12 would be read as one escape.
    std::string cp437 =
        "\xC9\xCD\xBB Caf\x82 \x9C"
        "12\r\n";
    std::string utf8 =
        "\u2554\u2550\u2557 Caf\u00E9 \u00A3"
        "12\r\n";
    // A letter beyond ASCII at every place of a long run of ASCII.
    for (size_t before = 0; before <= 17; ++before) {
        // Moves the letter through all 18 positions of an 18-character line. With before at 3 the
        // line is three a's, the letter and 14 b's; its UTF-8 form is one byte longer, so a
        // conversion that copies ASCII in blocks is tested at each offset.
        cp437 += std::string(before, 'a') + "\x82" + std::string(17 - before, 'b') + "\r\n";
        utf8 += std::string(before, 'a') + "\u00E9" + std::string(17 - before, 'b') + "\r\n";
    }
    cp437 += '\f';
    utf8 += '\f';
    UseFakeSpooler(SpoolerTakesJobs);
    PrinterOutput printer;
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, cp437), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    EXPECT_EQ(SpooledJobs(), std::vector<std::string>{utf8});
    UsePrinterFile("lpt.out");
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, cp437), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    EXPECT_EQ(ReadFileBytes("lpt.out"), cp437);
}

// A reader that quits, or one that takes nothing: a printer error, never a
// program killed by SIGPIPE or one that waits for ever.
TEST_F(PrinterTest, AReaderThatQuitsOrStallsIsAPrinterError) {
    SetPrinterStallLimit(200);
    const std::string page(256 * 1024, 'x');   // more than a pipe holds
    ASSERT_EQ(mkfifo("lpt.fifo", 0600), 0);
    struct Case {
        const char* Name;
        bool ReaderQuits;
    };
    for (const Case& c : {Case{"the reader quits", true}, Case{"the reader reads nothing", false}}) {
        SCOPED_TRACE(c.Name);
        // O_NONBLOCK lets this open return with no writer yet, and the reader must exist before
        // OpenPrinter opens the other end.
        int reader = open("lpt.fifo", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        UsePrinterFile("lpt.fifo");
        PrinterOutput printer;
        ASSERT_EQ(OpenPrinter(printer), 0);
        if (c.ReaderQuits) close(reader);
        EXPECT_EQ(WritePrinter(printer, page), 101);
        ClosePrinter(printer);
        // The stalled reader stays open until the write has failed; closing it sooner would turn
        // this case into the one that quits.
        if (!c.ReaderQuits) close(reader);
    }
    for (FakeSpooler spooler : {SpoolerFailsAtOnce, SpoolerStalls}) {
        SCOPED_TRACE(spooler == SpoolerStalls ? "the spooler reads nothing" : "the spooler quits");
        UseFakeSpooler(spooler);
        PrinterOutput printer;
        ASSERT_EQ(OpenPrinter(printer), 0);
        int written = 0;
        // The page has no form feed, so no job ends here and the error must come from sending
        // alone. Up to 64 pages, 16 MiB, are offered until a write fails.
        for (int line = 0; line < 64 && written == 0; ++line) written = WritePrinter(printer, page);
        EXPECT_EQ(written, 160);
        EXPECT_EQ(ClosePrinter(printer), 0);
        ExpectNoChildLeft();
    }
}

}   // namespace
