// SPDX-License-Identifier: MIT
#include "screens/viewer.h"

#include "platform/console.h"
#include "portfolio/fund_names.h"
#include "ui/screen_kit.h"

namespace {

// Pages through the linked list of fund names, with TopLine and BottomLine marking the part on
// screen. The first page is painted whole; after that each move shifts both pointers by one node
// and scrolls one line in, so a page is a run of single steps. The list's Tail is a node past the
// last name and is not shown. ReadKeyCode sets ExtendedKey, which ViewerKey needs to read the code
// it gets.
constexpr int ListLeft = 22, ListTop = 3, ListRight = 70, ListBottom = 22;
constexpr int ListRows = ListBottom - ListTop + 1;
constexpr int PageStep = ListRows - 1;   // the line at one edge stays in view at the other
constexpr int LegendColumn = 14, LegendRow = 25;

struct LegendPart {
    ColourScheme Scheme;
    const char* Text;
};

constexpr LegendPart Legend[] = {
    {Heading, "\x18"},      {Normal, ":Up  "}, {Heading, "\x19"},        {Normal, ":Down  "}, {Heading, "PgUp"},
    {Normal, ":Page Up  "}, {Heading, "PgDn"}, {Normal, ":Page Down  "}, {Heading, "F10"},    {Normal, ":Quit"},
};

// The lines from TopLine to BottomLine are the lines in the window, in order.
FundNameNode* TopLine = nullptr;
FundNameNode* BottomLine = nullptr;

bool ListIsEmpty() { return FundNames.Head == FundNames.Tail; }
bool AtFirstLine() { return TopLine->Prev == nullptr; }
bool AtLastLine() { return BottomLine == FundNames.Tail->Prev; }

void WriteLineAtCursor(const FundNameNode* line) {
    WriteText(Text(line->Text));
    ClearToEndOfLine();
}

void ScrollInAtTop() {
    MoveCursor(1, 1);
    InsertLine();
    WriteLineAtCursor(TopLine);
}

void ScrollInAtBottom() {
    MoveCursor(1, ListRows);
    WriteLineBreak();
    WriteLineAtCursor(BottomLine);
}

// The caller must have ruled out the first line. Moving both pointers together keeps the number of
// lines between them unchanged.
void StepUp() {
    TopLine = TopLine->Prev;
    BottomLine = BottomLine->Prev;
    ScrollInAtTop();
}

void StepDown() {
    TopLine = TopLine->Next;
    BottomLine = BottomLine->Next;
    ScrollInAtBottom();
}

// Drawn inside the list window already, so that the control bytes of a line
// stay within it, as they do when a line scrolls in.
void PaintFirstPage() {
    TopLine = FundNames.Head;
    BottomLine = FundNames.Head;
    SetWindow(ListLeft, ListTop, ListRight, ListBottom);
    for (int row = 1; row <= ListRows && BottomLine != FundNames.Tail; ++row) {
        MoveCursor(1, row);
        WriteText(Text(BottomLine->Text));
        BottomLine = BottomLine->Next;
    }
    // The loop ends one node past the last line painted: with 30 names at the 21st, so this steps
    // back to the 20th. In an empty list there is nothing to step back to.
    if (!ListIsEmpty()) BottomLine = BottomLine->Prev;
}

void LineUp() {
    if (AtFirstLine())
        Beep();
    else
        StepUp();
}

void LineDown() {
    if (AtLastLine())
        Beep();
    else
        StepDown();
}

void PageUp() {
    if (AtFirstLine()) {
        Beep();
        return;
    }
    for (int step = 0; step < PageStep && !AtFirstLine(); ++step) StepUp();
}

void PageDown() {
    if (AtLastLine()) {
        Beep();
        return;
    }
    for (int step = 0; step < PageStep && !AtLastLine(); ++step) StepDown();
}

// False when the key was F10.
bool ViewerKey(KeyPress key) {
    if (key == ExtendedKey(KeyF10)) return false;
    if (!key.Extended || ListIsEmpty()) {
        Beep();
        return true;
    }
    switch (key.Code) {
        case KeyUp: LineUp(); break;
        case KeyDown: LineDown(); break;
        case KeyPgUp: PageUp(); break;
        case KeyPgDn: PageDown(); break;
        default: Beep();
    }
    return true;
}

}   // namespace

void PaintViewerLegend() {
    MoveCursor(LegendColumn, LegendRow);
    for (const LegendPart& part : Legend) {
        UseScheme(part.Scheme);
        WriteText(part.Text);
    }
    UseScheme(Normal);
}

void ViewFundList() {
    CursorOff();
    ClearScreen();
    PaintViewerLegend();
    DrawBox(DoubleBox, 1, 1, 80, 24);
    // Set after the legend, which ends in Normal; lines scrolled in later keep these colours.
    UseScheme(Title);
    PaintFirstPage();
    while (ViewerKey(ReadKeyCode())) {
    }
    FullScreenWindow();
    UseScheme(Normal);
}
