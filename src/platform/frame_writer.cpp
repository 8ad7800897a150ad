// SPDX-License-Identifier: MIT
#include "platform/frame_writer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal_colours.h"

namespace {

// A frame is collected whole and written to the terminal with one write: the
// terminal library flushes at every cursor motion, which would cut a frame
// into dozens of writes (and a terminal may show the half-drawn screen).
// While a frame is drawn, standard output is a memory file; TerminalFd is the
// terminal itself.
//
// The steady-state frame (a marker moved, a field typed) is written from the
// difference between the model and what the terminal shows, and leaves the
// terminal's attributes where the last cell put them: the terminal library
// would end every frame by setting them back to normal, a third of a small
// frame. The library still draws each frame, into the memory file, so that
// its picture of the screen stays true for the frames it shows itself (a
// repaint, the notice, frames with other than plain ASCII changed) and for
// the end.
struct TerminalLook {
    short Foreground;   // -1: no colour named
    short Background;
    bool Bold;
    bool Reverse;
    bool operator==(const TerminalLook&) const = default;
};

struct FrameState {
    int TerminalFd = -1;
    int FrameFd = -1;
    ScreenCell Shown[ScreenHeight][ScreenWidth];
    bool ShownKnown = false;   // Shown is on the terminal, and its cursor at ShownRow, ShownColumn
    int ShownRow = 0;
    int ShownColumn = 0;
    bool LookNormal = true;      // the terminal's attributes are the library's normal ones
    TerminalLook Look{};         // the terminal's attributes when not normal
    bool DiffsAllowed = false;   // the terminal has what the frames from the difference use
    int ShownCursor = -1;        // the curs_set state last asked for
    std::string Drawn;           // what the library drew; grows to the largest frame once
    std::string Frame;           // what goes to the terminal
};
FrameState Frames;

const char* Capability(const char* name) {
    const char* text = tigetstr(name);
    return (text == nullptr || text == reinterpret_cast<const char*>(-1)) ? nullptr : text;
}

// A capability without its padding ($<5>): a terminal of today waits for
// nothing, and the library itself sends none at a pty's speed.
std::string Unpadded(const char* text) {
    std::string out;
    for (; text != nullptr && *text != '\0'; ++text) {
        const char* end = text[0] == '$' && text[1] == '<' ? std::strchr(text, '>') : nullptr;
        if (end != nullptr) text = end;
        else out += *text;
    }
    return out;
}

std::string WithNumbers(const char* capability, int first, int second = 0) {
    return Unpadded(tiparm(capability, first, second));
}

std::string Plain(const char* name) { return Unpadded(Capability(name)); }

// The attributes of pair 0 and no video attribute: where the library leaves
// the terminal after each of its frames.
TerminalLook NormalLook() {
    TerminalLook look{-1, -1, false, false};
    if (has_colors()) pair_content(0, &look.Foreground, &look.Background);
    return look;
}

TerminalLook LookOf(uint8_t attribute) {
    CellShape shape = ShapeOfAttribute(attribute);
    TerminalLook look{-1, -1, shape.Bold, shape.Reverse};
    if (has_colors()) pair_content(shape.Pair, &look.Foreground, &look.Background);
    return look;
}

// The frames from the difference set colours, bold and reverse the plain way
// and place the cursor themselves; a terminal whose attributes take room on
// the screen, or that drops bold or reverse beside colour, is left to the library.
bool TerminalTakesDiffs() {
    constexpr int NoColourWithReverseOrBold = 4 | 32;
    if (Capability("cup") == nullptr || Capability("sgr0") == nullptr) return false;
    if (tigetnum("xmc") > 0) return false;
    if (!has_colors()) return true;
    return Capability("setaf") != nullptr && Capability("setab") != nullptr &&
           (tigetnum("ncv") <= 0 || (tigetnum("ncv") & NoColourWithReverseOrBold) == 0);
}

// Where a frame from the difference has put the terminal so far.
struct DiffPlace {
    TerminalLook Current;
    int Row;
    int Column;
    bool CursorKnown;   // false after the last column: the terminal may wrap or not
};

void AppendNormalLook(std::string& out) {
    TerminalLook normal = NormalLook();
    out += Plain("sgr0");
    out += Plain("op");
    if (normal.Foreground >= 0) out += WithNumbers(Capability("setaf"), normal.Foreground);
    if (normal.Background >= 0) out += WithNumbers(Capability("setab"), normal.Background);
}

bool ChangeLook(std::string& out, DiffPlace& at, const TerminalLook& to) {
    if (to == at.Current) return true;
    TerminalLook from = at.Current;
    bool coloursKnown = true;
    if ((from.Bold && !to.Bold) || (from.Reverse && !to.Reverse)) {
        out += Plain("sgr0");
        from = {-1, -1, false, false};
        coloursKnown = false;
    }
    if ((to.Foreground < 0) != (from.Foreground < 0) && coloursKnown) return false;
    for (auto [wanted, had, name] : {std::tuple{to.Bold, from.Bold, "bold"}, {to.Reverse, from.Reverse, "rev"}}) {
        if (!wanted || had) continue;
        if (Capability(name) == nullptr) return false;
        out += Plain(name);
    }
    if (to.Foreground >= 0 && (!coloursKnown || to.Foreground != from.Foreground))
        out += WithNumbers(Capability("setaf"), to.Foreground);
    if (to.Background >= 0 && (!coloursKnown || to.Background != from.Background))
        out += WithNumbers(Capability("setab"), to.Background);
    at.Current = to;
    return true;
}

// The shortest of the terminal's ways to the cell.
void MoveTo(std::string& out, DiffPlace& at, int row, int column) {
    if (at.CursorKnown && at.Row == row && at.Column == column) return;
    std::string best = WithNumbers(Capability("cup"), row, column);
    auto consider = [&best](const std::string& way) {
        if (!way.empty() && way.size() < best.size()) best = way;
    };
    const char* rowOnly = Capability("vpa");
    const char* columnOnly = Capability("hpa");
    if (at.CursorKnown && row == at.Row) {
        if (column == 0) consider("\r");
        if (columnOnly != nullptr) consider(WithNumbers(columnOnly, column));
        if (const char* right = Capability("cuf"); right != nullptr && column > at.Column)
            consider(WithNumbers(right, column - at.Column));
    }
    if (at.CursorKnown && column == at.Column && rowOnly != nullptr) consider(WithNumbers(rowOnly, row));
    if (column == 0 && rowOnly != nullptr) {
        std::string way(1, '\r');
        way.append(WithNumbers(rowOnly, row));
        consider(way);
    }
    out += best;
    at.Row = row;
    at.Column = column;
    at.CursorKnown = true;
}

// A cell the difference may write: plain ASCII (every terminal shows it as
// it is), and not the last of the screen (writing it may scroll).
bool TakesDiffCell(int row, int column) {
    char32_t glyph = Cp437ToUnicode[Console.Cells[row][column].Char];
    return glyph >= 0x20 && glyph < 0x7F && !(row == ScreenHeight - 1 && column == ScreenWidth - 1);
}

// The bytes that turn what the terminal shows into the model, with the
// cursor where the model has it; false when a changed cell is one the
// difference does not write.
bool DiffFrame(std::string& out) {
    DiffPlace at{Frames.LookNormal ? NormalLook() : Frames.Look, Frames.ShownRow, Frames.ShownColumn, true};
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) {
            const ScreenCell& cell = Console.Cells[row][column];
            const ScreenCell& shown = Frames.Shown[row][column];
            if (cell.Char == shown.Char && cell.Attribute == shown.Attribute) continue;
            if (!TakesDiffCell(row, column)) return false;
            MoveTo(out, at, row, column);
            if (!ChangeLook(out, at, LookOf(cell.Attribute))) return false;
            out += static_cast<char>(Cp437ToUnicode[cell.Char]);
            if (++at.Column == ScreenWidth) at.CursorKnown = false;
        }
    MoveTo(out, at, ModelCursorRow(), ModelCursorColumn());
    Frames.Look = at.Current;
    Frames.LookNormal = at.Current == NormalLook();
    return true;
}


// Before the library shows a frame of its own, or gives the terminal back:
// the attributes it believes the terminal has.
void LeaveLookNormal(std::string& out) {
    if (Frames.LookNormal) return;
    AppendNormalLook(out);
    Frames.LookNormal = true;
}


// A file size limit holds for a memory file too: under a small one (a full
// disk is tried that way) a frame would be cut, so it is drawn straight.
void OpenFrameFile() {
    constexpr rlim_t RoomForAnyFrame = 1 << 20;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < RoomForAnyFrame)
        return;
    Frames.TerminalFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    Frames.FrameFd = memfd_create("kalvano-frame", MFD_CLOEXEC);
}

}   // namespace

int ModelCursorColumn() { return std::clamp(Console.CursorX, 1, ScreenWidth) - 1; }
int ModelCursorRow() { return std::clamp(Console.CursorY, 1, ScreenHeight) - 1; }

void WriteToTerminal(const char* text, size_t length) { WriteWhole(STDOUT_FILENO, text, length); }

void StartFrames() {
    Frames.DiffsAllowed = TerminalTakesDiffs();
    Frames.ShownKnown = false;
    Frames.LookNormal = true;
    Frames.ShownCursor = -1;
    OpenFrameFile();
}

void ShowCursor(bool visible) {
    int wanted = visible ? 1 : 0;
    if (wanted == Frames.ShownCursor) return;
    curs_set(wanted);
    Frames.ShownCursor = wanted;
}

void ForgetCursor() { Frames.ShownCursor = -1; }

void KeepShown() {
    std::memcpy(Frames.Shown, Console.Cells, sizeof Frames.Shown);
    Frames.ShownRow = ModelCursorRow();
    Frames.ShownColumn = ModelCursorColumn();
    Frames.ShownKnown = true;
}

void ForgetShown() { Frames.ShownKnown = false; }

void WriteNormalLook() {
    std::string reset;
    LeaveLookNormal(reset);
    if (!reset.empty()) WriteToTerminal(reset.data(), reset.size());
}

// Draws a frame with standard output a memory file, then writes the whole of
// it to the terminal at once. Without a memory file it is drawn straight, and
// so is the first frame after a stop: that one sets the terminal's modes again
// (on standard output), which a memory file has not.
// A frame from the difference writes the cursor's change (which the library
// writes at once) and the difference, and drops what the library drew.
void DrawFrame(void (*draw)(), bool fromDifference) {
    if (Frames.TerminalFd < 0 || Frames.FrameFd < 0 || isendwin() || dup2(Frames.FrameFd, STDOUT_FILENO) < 0) {
        WriteNormalLook();
        if (fromDifference) ShowCursor(Console.CursorVisible);
        return draw();
    }
    if (fromDifference) {
        ShowCursor(Console.CursorVisible);
        fromDifference = Frames.ShownKnown && Frames.DiffsAllowed;
    }
    off_t cursorEnd = lseek(Frames.FrameFd, 0, SEEK_CUR);
    draw();
    dup2(Frames.TerminalFd, STDOUT_FILENO);
    off_t length = lseek(Frames.FrameFd, 0, SEEK_CUR);
    std::string& drawn = Frames.Drawn;
    std::string& frame = Frames.Frame;
    drawn.resize(static_cast<size_t>(std::max<off_t>(length, 0)));
    ssize_t read = length > 0 ? pread(Frames.FrameFd, drawn.data(), drawn.size(), 0) : 0;
    drawn.resize(static_cast<size_t>(std::max<ssize_t>(read, 0)));
    size_t cursorBytes = std::min(drawn.size(), static_cast<size_t>(std::max<off_t>(cursorEnd, 0)));
    frame.assign(drawn, 0, cursorBytes);
    if (!fromDifference || !DiffFrame(frame)) {
        frame.resize(cursorBytes);
        LeaveLookNormal(frame);
        frame.append(drawn, cursorBytes);
    }
    if (!frame.empty()) WriteToTerminal(frame.data(), frame.size());
    lseek(Frames.FrameFd, 0, SEEK_SET);
    (void)!ftruncate(Frames.FrameFd, 0);
}

void FramesAfterCrash() {
    if (Frames.TerminalFd >= 0) dup2(Frames.TerminalFd, STDOUT_FILENO);
}
