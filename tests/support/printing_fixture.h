// SPDX-License-Identifier: MIT
// A working folder for the printing tests, with the printer pointed at a file
// of the folder or at a stand-in for the spooler's lp command.
#pragma once
#include <string>
#include <vector>

#include "support/screen_test.h"

enum FakeSpooler {
    SpoolerTakesJobs,     // keeps each job in a file of its own
    SpoolerFails,         // reads the job, then fails
    SpoolerFailsAtOnce,   // fails without reading
    NoSpoolerCommand,     // no lp on PATH
    SpoolerStalls,        // reads nothing and does not end
};

class PrinterFolderTest : public TempDirTest {
public:
    void SetUp() override;
    void TearDown() override;
    // KALVANO_LPT1 names this file of the folder.
    void UsePrinterFile(const std::string& name);
    // KALVANO_LPT1 unset, and PATH finds the stand-in first.
    void UseFakeSpooler(FakeSpooler spooler);
    // The jobs the stand-in took, in order.
    std::vector<std::string> SpooledJobs() const;

private:
    std::string OldPath;
    bool HadPrinterVariable = false;
    std::string OldPrinterVariable;
};
