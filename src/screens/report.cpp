// SPDX-License-Identifier: MIT
#include "screens/report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "portfolio/list_kinds.h"
#include "portfolio/list_slots.h"
#include "screens/list_layout.h"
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

// A cell of a report line: right-aligned in its width, or after one blank.
std::string Cell(std::string_view text, int width) {
    if (width != AfterOneBlank) return RightAligned(text, static_cast<size_t>(width));
    std::string cell(1, ' ');
    cell += text;
    return cell;
}

std::string ItemLine(ListScreenState& state, const ListScreenLayout& screen, int item) {
    std::string line = Number(item, static_cast<size_t>(screen.Columns[0].ReportWidth));
    for (int field = 1; field <= ScreenFields; ++field)
        line += Cell(FieldText(ShownList(state), item, FieldUnder(state, field)), screen.Columns[field].ReportWidth);
    return line;
}

// Every line of the report without its line end; the form feed follows them.
std::vector<std::string> ReportLines(ListScreenState& state) {
    const ListScreenLayout& screen = ShownScreen(state);
    std::vector<std::string> lines = {"", DateLine()};
    lines.push_back(screen.ReportTitle + ShownFileName(state));
    lines.push_back(std::string(static_cast<size_t>(screen.ReportTotalIndent), ' ') +
                    FormatFixed(state.PortfolioTotal, 10, 2));
    lines.push_back(HeadingsOf(screen));
    int count = std::clamp(state.ShownCount, 0, TableSlots);
    for (int item = 1; item <= count; ++item) lines.push_back(ItemLine(state, screen, item));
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
        KeyPress key = ReadKeyCode();
        if (!key.Extended && letters.find(static_cast<char>(key.Code)) != std::string_view::npos) return key.Code;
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
        // Esc is the way back to the list where no name can be made a file.
        std::string typed;
        if (!ReadLineOrEscape(typed, OutputNameKeys)) return false;
        std::string base = DosNameOnDisk(typed.substr(0, OutputNameLength));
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

bool WriteReport(ListScreenState& state, ReportOutput& output) {
    ComputeTotal(state);
    FullScreenWindow();
    for (const std::string& line : ReportLines(state)) {
        if (WriteOutput(output, line + LineEnd) != 0) return false;
    }
    if (WriteOutput(output, FormFeed) != 0) return false;
    return CloseOutput(output) == 0;
}

}   // namespace

void PrintReport(ListScreenState& state) {
    ReportOutput output;
    if (ChooseOutput(output) && !WriteReport(state, output)) {
        ShowFailure(FailureText(output));
        CloseOutput(output);
    }
    FullScreenWindow();
    UseScheme(Normal);
    ClearScreen();
    CursorOn();
}
