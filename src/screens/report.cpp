// SPDX-License-Identifier: MIT
#include "screens/report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "core/date.h"

namespace {

constexpr int BoxLeft = 15, BoxTop = 10, BoxRight = 65, BoxBottom = 14;
constexpr int OutputNameLength = 8;
// The name is typed as a whole line, as many keys as a DOS line input takes,
// and cut only after Backspace has edited it.
constexpr int OutputNameKeys = 127;
constexpr char LineEnd[] = "\r\n";
constexpr char FormFeed[] = "\f";
constexpr char AccountHeadings[] = "  Fund#     Description        Acct Num   Code  Shares   Yld   Price    Value";
constexpr char StockHeadings[] = " # S/O  Sym        Name               Shrs    Ref$    Price      Value    Date";

// --- the report's lines ---

std::string RightAligned(std::string_view text, size_t width) {
    std::string field(width - std::min(width, text.size()), ' ');
    field += text;
    return field;
}

std::string Number(long value, size_t width) { return RightAligned(std::to_string(value), width); }

std::string DateLine() {
    return std::string(15, ' ') + DateText(Today) + std::string(10, ' ');
}

std::string AccountLine(int item) {
    const FundAccount& a = Accounts[item];
    return Number(item, 2) + RightAligned(Text(a.FundNumber), 4) + RightAligned(Text(a.Description), 24) +
           RightAligned(Text(a.AccountNumber), 11) + RightAligned(std::string(Text(a.SecurityCode).size(), '*'), 5) +
           FormatFixed(a.Shares, 9, 1) + FormatFixed(a.Yield, 6, 2) + FormatFixed(a.Price, 7, 2) +
           FormatFixed(a.Value, 11, 2);
}

std::string StockLine(int item) {
    const StockItem& s = Stocks[item];
    return Number(item, 2) + RightAligned(KindName(s.Kind), 4) + RightAligned(Text(s.Symbol), 7) +
           RightAligned(Text(s.Name), 21) + FormatFixed(s.Shares, 7, 0) + FormatFixed(s.RefPrice, 9, 3) +
           FormatFixed(s.Price, 9, 3) + FormatFixed(s.Value, 11, 2) + " " + PriceDateText(s);
}

// Every line of the report without its line end; the form feed follows them.
std::vector<std::string> ReportLines() {
    bool stocks = ScreenMode == StockMode;
    std::vector<std::string> lines = {"", DateLine()};
    if (stocks) {
        lines.push_back("STOCKS: " + Text(Settings.StockFileName));
        lines.push_back(std::string(61, ' ') + FormatFixed(PortfolioTotal, 10, 2));
        lines.push_back(StockHeadings);
    } else {
        lines.push_back("ACCOUNT: " + Text(Settings.AccountFileName));
        lines.push_back(std::string(69, ' ') + FormatFixed(PortfolioTotal, 10, 2));
        lines.push_back(AccountHeadings);
    }
    int count = std::clamp(ShownCount, 0, TableSlots);
    for (int item = 1; item <= count; ++item) lines.push_back(stocks ? StockLine(item) : AccountLine(item));
    lines.push_back("");
    return lines;
}

// --- where the report goes ---

struct ReportOutput {
    bool ToPrinter = false;
    PrinterOutput Printer;
    DosFile File;
};

int WriteOutput(ReportOutput& output, std::string_view bytes) {
    if (output.ToPrinter) return WritePrinter(output.Printer, bytes);
    return WriteTextData(output.File, bytes, ReportFailure);
}

int CloseOutput(ReportOutput& output) {
    if (output.ToPrinter) return ClosePrinter(output.Printer);
    return CloseFile(output.File, ReportFailure);
}

const char* FailureText(const ReportOutput& output) {
    return output.ToPrinter ? "Printer error..." : "Can't write that file...";
}

void OpenDialogueWindow() {
    SetWindow(BoxLeft + 1, BoxTop + 1, BoxRight - 1, BoxBottom - 1);
    ClearScreen();
}

// The list screen's changes are not lost to a printer or a file that fails:
// the user is told and the list screen comes back as it was.
void ShowFailure(const char* text) {
    UseScheme(Highlight);
    OpenDialogueWindow();
    WriteText(text);
    WriteLineBreak();
    WriteText("Strike any key to continue...");
    ReadKeyCode();
}

// Keys until one of the letters; the others are ignored without a sound.
int ReadOneOf(std::string_view letters) {
    for (;;) {
        int key = ReadKeyCode();
        if (!ExtendedKey && letters.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

// Written straight into the file, so a report cut short stays as far as it got.
int CreateEmptyFile(DosFile& file, const std::string& name) {
    int result = CreateFile(file, name, 0, ReportFailure);
    if (result == 0) result = CloseFile(file, ReportFailure);
    if (result == 0) result = AppendFile(file, name, ReportFailure);
    return result;
}

bool FileExists(const std::string& name) {
    DosFile probe;
    if (OpenTextFile(probe, name, ReportFailure) != 0) return false;
    CloseFile(probe, ReportFailure);
    return true;
}

bool OpenPrinterOutput(ReportOutput& output) {
    output.ToPrinter = true;
    if (OpenPrinter(output.Printer) != 0) {
        ShowFailure(FailureText(output));
        return false;
    }
    WriteLineBreak();
    WriteText("Be sure you printer is turned on.");
    WriteLineBreak();
    WriteText("Press any key to proceed...");
    ReadKeyCode();
    return true;
}

bool OpenFileOutput(ReportOutput& output) {
    for (;;) {
        WriteLineBreak();
        WriteText("Name of output file (8 letters max): ");
        std::string base = DosNameOnDisk(ReadLine(OutputNameKeys).substr(0, OutputNameLength));
        std::string name = base + ".prn";
        if (!base.empty() && FileExists(name)) {
            WriteText("File exists. Overwrite or Append (O/A)? ");
            int key = ReadOneOf("OoAa");
            WriteLineBreak();
            bool overwrite = key == 'O' || key == 'o';
            int opened = overwrite ? CreateEmptyFile(output.File, name) : AppendFile(output.File, name, ReportFailure);
            if (opened == 0) return true;
            ShowFailure(FailureText(output));
            return false;
        }
        // An empty name or one that is no DOS name ("../x", ".x") is no file
        // name, never the hidden file ".prn" nor a file in another folder.
        if (!base.empty() && CreateEmptyFile(output.File, name) == 0) return true;
        WriteText("Can't open that file, try again.");
        WriteLineBreak();
        WriteText("Strike any key to continue...");
        ReadKeyCode();
    }
}

bool ChooseOutput(ReportOutput& output) {
    UseScheme(Highlight);
    DrawBox(DoubleBox, BoxLeft, BoxTop, BoxRight, BoxBottom);
    CursorOn();
    OpenDialogueWindow();
    WriteText("Send data to Printer or File (P/F)? ");
    int key = ReadOneOf("PpFf");
    if (key == 'P' || key == 'p') return OpenPrinterOutput(output);
    return OpenFileOutput(output);
}

bool WriteReport(ReportOutput& output) {
    ComputeTotal();
    FullScreenWindow();
    for (const std::string& line : ReportLines()) {
        if (WriteOutput(output, line + LineEnd) != 0) return false;
    }
    if (WriteOutput(output, FormFeed) != 0) return false;
    return CloseOutput(output) == 0;
}

}   // namespace

void PrintReport() {
    ReportOutput output;
    if (ChooseOutput(output) && !WriteReport(output)) {
        ShowFailure(FailureText(output));
        CloseOutput(output);
    }
    FullScreenWindow();
    UseScheme(Normal);
    ClearScreen();
    CursorOn();
}
