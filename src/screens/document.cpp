// SPDX-License-Identifier: MIT
#include "screens/document.h"

#include <string>

#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "ui/screen_kit.h"

namespace {

constexpr size_t PrintedLineLength = 80;
// Read a few of the printer's blocks at a time: printing takes the same
// little memory whatever the size of the document.
constexpr size_t DocumentChunkBytes = 16 * 1024;
constexpr int MessageRow = 22;
constexpr char BeginPrompt[] = "    Be sure your printer is set up; press ENTER to begin printing...";
constexpr char PrinterErrorText[] = "    Printer error...";
// What is typed before Enter is not used; it stays on the prompt's row.
constexpr int IgnoredAnswerLength = ScreenWidth - static_cast<int>(sizeof BeginPrompt - 1) - 1;

int SendToPrinter(std::string_view bytes) {
    if (!Lpt1.Open) {
        int opened = OpenPrinter(Lpt1);
        if (opened != 0) return opened;
    }
    return WritePrinter(Lpt1, bytes);
}

// The lines sent so far stay printed; a later print starts again at the first line.
void ReportPrinterError(DosFile& document) {
    WriteText(PrinterErrorText);
    CloseFile(document, StopOnFailure);
    WaitAnyKey();
}

}   // namespace

void PrintDocument(std::string_view fileName) {
    DosFile document;
    int opened = OpenTextFile(document, FindDataFile(fileName), ReportFailure, DocumentChunkBytes);
    ClearScreen();
    MoveCursor(1, MessageRow);
    if (opened != 0) {
        WriteText("   Can't find ");
        WriteText(fileName);
        WriteText(" on the default drive.");
        WriteLineBreak();
        WaitAnyKey();
        return;
    }
    if (FileSize(document) > TextFileLimit) {
        WriteText("   ");
        WriteText(fileName);
        WriteText(" is larger than 64 MB.");
        WriteLineBreak();
        CloseFile(document, StopOnFailure);
        WaitAnyKey();
        return;
    }
    WriteText(BeginPrompt);
    ReadLine(IgnoredAnswerLength);
    std::string line;
    while (!TextAtEnd(document)) {
        ReadDataLine(document, line, PrintedLineLength, StopOnFailure);
        line += "\r\n";
        if (SendToPrinter(line) != 0) {
            ReportPrinterError(document);
            return;
        }
    }
    // The document is one job, its lines passed on to the spooler in whole
    // blocks; the spooler says whether it took it at the form feed that ends it.
    if (SendToPrinter("\f") != 0) {
        ReportPrinterError(document);
        return;
    }
    CloseFile(document, StopOnFailure);
}
