// The printer "LPT1". By default every job goes to the system's print spooler
// through its `lp` command: the bytes are gathered and each form feed ends a
// job, which is handed to the spooler then. When KALVANO_LPT1 names a file or a
// device, the bytes are appended to it as they are sent.
//
// The result of every operation is 0 on success or a DOS error number; a
// destination that cannot take the bytes is a printer error for the caller.
#pragma once
#include <string>
#include <string_view>

struct PrinterOutput {
    bool Open = false;
    int DeviceHandle = -1;   // the KALVANO_LPT1 file or device; -1 for the spooler
    std::string Job;         // spooler: the bytes of the job not yet ended by a form feed
};

// The printer output opened for the program's run (the documentation goes there).
extern PrinterOutput Lpt1;

int OpenPrinter(PrinterOutput& printer);
// Sends the bytes; each form feed among them hands the job so far to the spooler.
int WritePrinter(PrinterOutput& printer, std::string_view bytes);
// Hands pending bytes to the spooler as a last job, and closes the device.
int ClosePrinter(PrinterOutput& printer);

