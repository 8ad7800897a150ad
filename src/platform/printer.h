// SPDX-License-Identifier: MIT
// The printer "LPT1". By default every job goes to the system's print spooler
// through its `lp` command: a job starts with its first byte and each form
// feed ends it, the bytes sent to the command in blocks of a few kB, in UTF-8
// (the spooler's text filter reads UTF-8). When KALVANO_LPT1 names a file or a
// device, the code page 437 bytes are appended to it as they are sent.
//
// The result of every operation is 0 on success or a DOS error number; a
// destination that cannot take the bytes is a printer error for the caller:
// a reader that went away, a spooler that refuses the job, or one that takes
// no byte for 30 seconds.
#pragma once
#include <string>
#include <string_view>

struct PrinterOutput {
    bool Open = false;
    int DeviceHandle = -1;   // the KALVANO_LPT1 file or device; -1 for the spooler
    int JobHandle = -1;      // spooler: the pipe into the lp command of the job under way
    int JobProcess = -1;     // and that command's process id
    int JobComplaints = -1;  // the memory file of that command's standard error
    std::string JobBlock;    // the job's UTF-8 bytes not yet sent, up to a block
};

// The printer output opened for the program's run (the documentation goes there).
extern PrinterOutput Lpt1;

int OpenPrinter(PrinterOutput& printer);
// Sends the bytes; each form feed among them ends the spooler's job so far.
int WritePrinter(PrinterOutput& printer, std::string_view bytes);
// Ends the job under way, and closes the device.
int ClosePrinter(PrinterOutput& printer);

// Test seam: how long a destination may take no byte before it is a printer
// error (30 seconds unless set).
void SetPrinterStallLimit(int milliseconds);
