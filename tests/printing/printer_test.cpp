#include "platform/printer.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "printing/printing_fixture.h"
#include "support/screen_test.h"

namespace {

class PrinterTest : public PrinterFolderTest {};

// With WNOHANG, waitpid gives 0 for a child still running and a process id for one that ended
// uncollected. Only -1 with ECHILD means there is none.
void ExpectNoChildLeft() {
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(PrinterTest, DeviceGetsTheBytesAppendedAsTheyAreSent) {
    UsePrinterFile("lpt.out");
    WriteFileBytes("lpt.out", "earlier\f");
    PrinterOutput printer;
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, "one\r\n"), 0);
    // Read before the close, so the bytes must already be in the file and not wait in a buffer.
    EXPECT_EQ(ReadFileBytes("lpt.out"), "earlier\fone\r\n");
    ASSERT_EQ(WritePrinter(printer, "\f"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    ASSERT_EQ(OpenPrinter(printer), 0);
    ASSERT_EQ(WritePrinter(printer, "two"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    EXPECT_EQ(ReadFileBytes("lpt.out"), "earlier\fone\r\n\ftwo");
}

TEST_F(PrinterTest, DeviceThatRefusesIsAnErrorForTheCaller) {
    // Nobody opens this pipe for reading, so a plain blocking open for writing would hang the
    // test.
    mkfifo("nobody-reads", 0600);
    for (const char* device : {"/dev/full", "no-such-folder/lpt", "nobody-reads"}) {
        SCOPED_TRACE(device);
        setenv("KALVANO_LPT1", device, 1);
        PrinterOutput printer;
        int opened = OpenPrinter(printer);
        // /dev/full opens but refuses the data, while the missing folder already fails the open,
        // so an error from either step counts.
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
    EXPECT_EQ(SpooledJobs().size(), 0u) << "no job before its form feed";
    ASSERT_EQ(WritePrinter(printer, "\fpage two\f"), 0);
    ASSERT_EQ(WritePrinter(printer, "tail"), 0);
    ASSERT_EQ(ClosePrinter(printer), 0);
    EXPECT_EQ(SpooledJobs(), (std::vector<std::string>{"page one\r\n\f", "page two\f", "tail"}));
    ExpectNoChildLeft();
}

TEST_F(PrinterTest, SpoolerThatCannotTakeTheJobIsAnErrorForTheCaller) {
    struct Case {
        const char* Name;
        FakeSpooler Spooler;
        size_t JobSize;
    };
    // The last job is 1 MiB, more than a pipe holds by default, so the reader is gone while data
    // is still being written.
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
        EXPECT_NE(WritePrinter(printer, std::string(c.JobSize, 'x') + "\f"), 0);
        EXPECT_EQ(ClosePrinter(printer), 0) << "the failed job is not sent again";
        ExpectNoChildLeft();
    }
}

}  // namespace
