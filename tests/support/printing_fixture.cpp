// SPDX-License-Identifier: MIT
#include "support/printing_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/printer.h"

namespace {

// Steers printing through KALVANO_LPT1 and PATH, to a file or to a shell script named lp in the
// test's temporary folder. SetUp saves both variables and TearDown puts them back. The scripts are
// indexed by FakeSpooler, so their order must follow the enum. The one that takes jobs numbers
// each by counting the files already in jobs, and SpooledJobs reads them back by those numbers.
const char* const SpoolerScripts[] = {
    /* SpoolerTakesJobs */
    "[ \"$1\" = -s ] && [ $# -eq 1 ] || exit 2\n"
    "n=$(ls \"$(dirname \"$0\")/../jobs\" | wc -l)\n"
    "exec cat > \"$(dirname \"$0\")/../jobs/job$((n + 1))\"\n",
    /* SpoolerFails */ "cat > /dev/null\nexit 1\n",
    /* SpoolerFailsAtOnce */ "exit 1\n",
    /* NoSpoolerCommand */ "",
    /* SpoolerStalls */ "exec sleep 60\n",
};

}   // namespace

void PrinterFolderTest::SetUp() {
    TempDirTest::SetUp();
    ResetHeadlessScreen();
    const char* path = getenv("PATH");
    OldPath = path ? path : "/usr/bin:/bin";
    const char* printer = getenv("KALVANO_LPT1");
    HadPrinterVariable = printer != nullptr;
    if (printer) OldPrinterVariable = printer;
    unsetenv("KALVANO_LPT1");
    std::filesystem::create_directory(Directory + "/jobs");
}

void PrinterFolderTest::TearDown() {
    if (Lpt1.Open) ClosePrinter(Lpt1);
    SetPrinterStallLimit(0);
    setenv("PATH", OldPath.c_str(), 1);
    if (HadPrinterVariable)
        setenv("KALVANO_LPT1", OldPrinterVariable.c_str(), 1);
    else
        unsetenv("KALVANO_LPT1");
    TempDirTest::TearDown();
}

void PrinterFolderTest::UsePrinterFile(const std::string& name) {
    setenv("KALVANO_LPT1", (Directory + "/" + name).c_str(), 1);
}

void PrinterFolderTest::UseFakeSpooler(FakeSpooler spooler) {
    unsetenv("KALVANO_LPT1");
    std::string bin = Directory + "/bin";
    std::filesystem::create_directory(bin);
    // An earlier call may have left its lp here, which would still be found under
    // NoSpoolerCommand.
    std::filesystem::remove(bin + "/lp");
    if (spooler == NoSpoolerCommand) {
        // PATH holds only this folder, so an lp installed on the system is not found either.
        setenv("PATH", bin.c_str(), 1);
        return;
    }
    WriteFileBytes(bin + "/lp", std::string("#!/bin/sh\n") + SpoolerScripts[spooler]);
    chmod((bin + "/lp").c_str(), 0755);
    // The system folders stay behind bin because the scripts call ls, wc, cat and sleep.
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
}

std::vector<std::string> PrinterFolderTest::SpooledJobs() const {
    std::vector<std::string> jobs;
    for (int n = 1;; ++n) {
        std::string path = Directory + "/jobs/job" + std::to_string(n);
        if (!std::filesystem::exists(path)) break;
        jobs.push_back(ReadFileBytes(path));
    }
    return jobs;
}
