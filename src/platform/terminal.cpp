// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/terminal_input.h"

namespace {

constexpr int BellGapMs = 300;           // the two tones of a beep ring the bell once
constexpr long SpeakerClock = 1193180;   // the PC timer that drives the speaker
constexpr const char* NoticeFormat = "Please enlarge the window to %d x %d (now %d x %d) or press Ctrl-C to quit";
constexpr int CtrlC = 0x03;   // raw mode: the interrupt key arrives as a byte

// The keys the terminal's description names, taken before the common
// spellings of xterm, vt220, rxvt and the Linux console that the decoder
// knows by itself.
struct DescribedKey {
    const char* Capability;
    DosKey Key;
};
constexpr DescribedKey DescribedKeys[] = {
    {"kf1", {0, 0x3B}},
    {"kf2", {0, 0x3C}},
    {"kf3", {0, 0x3D}},
    {"kf4", {0, 0x3E}},
    {"kf5", {0, 0x3F}},
    {"kf6", {0, 0x40}},
    {"kf7", {0, 0x41}},
    {"kf8", {0, 0x42}},
    {"kf9", {0, 0x43}},
    {"kf10", {0, 0x44}},
    {"kf11", {0, 0x85}},
    {"kf12", {0, 0x86}},
    // Shift-F1 to Shift-F12 (reported as F13 to F24)
    {"kf13", {0, 0x54}},
    {"kf14", {0, 0x55}},
    {"kf15", {0, 0x56}},
    {"kf16", {0, 0x57}},
    {"kf17", {0, 0x58}},
    {"kf18", {0, 0x59}},
    {"kf19", {0, 0x5A}},
    {"kf20", {0, 0x5B}},
    {"kf21", {0, 0x5C}},
    {"kf22", {0, 0x5D}},
    {"kf23", {0, 0x87}},
    {"kf24", {0, 0x88}},
    {"kcuu1", {0, 0x48}},
    {"kcud1", {0, 0x50}},
    {"kcub1", {0, 0x4B}},
    {"kcuf1", {0, 0x4D}},
    {"kpp", {0, 0x49}},
    {"knp", {0, 0x51}},
    {"khome", {0, 0x47}},
    {"kend", {0, 0x4F}},
    {"kich1", {0, 0x52}},
    {"kdch1", {0, 0x53}},
    {"kcbt", {0, 0x0F}},
    {"kent", {0x0D, 0}},
    // the keypad's corners and centre with Num Lock off, and the vt220 names of Home and End
    {"ka1", {0, 0x47}},
    {"ka3", {0, 0x49}},
    {"kc1", {0, 0x4F}},
    {"kc3", {0, 0x51}},
    {"kb2", {0, 0x4C}},
    {"kfnd", {0, 0x47}},
    {"kslt", {0, 0x4F}},
};

bool Active = false;
bool Restored = false;
bool NoticeShown = false;
bool GrowAsked = false;
bool Speaker = false;
int SpeakerFd = -1;
int ShownCursor = -1;   // the curs_set state last asked for
long LastBellMs = -BellGapMs;
short PairOf[16][8];   // 0 until the pair of that foreground and background is made
short NextPair = 1;

termios ShellModes{};   // the terminal's modes before the program took it
bool ShellModesKept = false;
char LeaveSequence[128];   // leaves the second screen and shows the cursor, for a crash
size_t LeaveLength = 0;

// A frame is collected whole and written to the terminal with one write: the
// terminal library flushes at every cursor motion, which would cut a frame
// into dozens of writes (and a terminal may show the half-drawn screen).
// While a frame is drawn, standard output is a memory file; TerminalFd is the
// terminal itself.
int TerminalFd = -1;
int FrameFd = -1;

KeyWaitTask WaitTask = nullptr;
long WaitTaskDue = 0;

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
ScreenCell Shown[ScreenHeight][ScreenWidth];
bool ShownKnown = false;   // Shown is on the terminal, and its cursor at ShownRow, ShownColumn
int ShownRow = 0;
int ShownColumn = 0;
bool LookNormal = true;   // the terminal's attributes are the library's normal ones
TerminalLook Look{};      // the terminal's attributes when not normal
bool DiffsAllowed = false;   // the terminal has what the frames from the difference use

bool ScreenTooSmall() { return COLS < ScreenWidth || LINES < ScreenHeight; }

bool IsBlank(uint8_t c) { return c == ' ' || c == 0; }

void WriteAll(const char* text, size_t length);

// --- colours ---

void ShapeOfAttribute(uint8_t attribute, attr_t& attributes, short& pair) {
    TerminalColour colour = MapDosAttribute(attribute, has_colors() ? COLORS : 0);
    attributes = A_NORMAL;
    pair = 0;
    if (colour.Bold) attributes |= A_BOLD;
    if (colour.Reverse) attributes |= A_REVERSE;
    if (colour.Foreground >= 0) {
        // remember the DOS pair, not the mapped one: it is what the table indexes
        short& made = PairOf[attribute & 15][(attribute >> 4) & 7];
        if (made == 0 && NextPair < COLOR_PAIRS &&
            init_pair(NextPair, static_cast<short>(colour.Foreground), static_cast<short>(colour.Background)) == OK)
            made = NextPair++;
        pair = made;
    }
}

// --- drawing ---

void DrawCell(int column, int row) {
    const ScreenCell& cell = Console.Cells[row][column];
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode[cell.Char]), 0};
    attr_t attributes;
    short pair;
    ShapeOfAttribute(cell.Attribute, attributes, pair);
    cchar_t shown;
    setcchar(&shown, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);   // the last cell of the screen reports ERR; it is drawn
}

void ShowCursor(bool visible) {
    int wanted = visible ? 1 : 0;
    if (wanted == ShownCursor) return;
    curs_set(wanted);
    ShownCursor = wanted;
}

// The notice from the top row down, broken at blanks to the window's width.
void WriteNotice(const char* notice) {
    int row = 0;
    while (*notice != '\0' && row < LINES) {
        int length = static_cast<int>(std::strlen(notice));
        int cut = length <= COLS ? length : COLS;
        if (cut < length) {
            int blank = cut;
            while (blank > 0 && notice[blank] != ' ') --blank;
            if (blank > 0) cut = blank;
        }
        mvwaddnstr(stdscr, row++, 0, notice, cut);
        notice += cut;
        while (*notice == ' ') ++notice;
    }
}

// Many terminals take this request to resize their window (xterm's window
// operation 8). It is made once: a window the user keeps small stays small.
// A side already longer than the screen's is asked for as it is, so a wide but
// low window grows without narrowing.
void AskToGrow() {
    if (GrowAsked) return;
    GrowAsked = true;
    char request[32];
    int length = std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", LINES > ScreenHeight ? LINES : ScreenHeight,
                               COLS > ScreenWidth ? COLS : ScreenWidth);
    WriteAll(request, static_cast<size_t>(length));
}

void DrawNoticeFrame() {
    char notice[128];
    std::snprintf(notice, sizeof notice, NoticeFormat, ScreenWidth, ScreenHeight, COLS, LINES);
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    if (COLS > 0) WriteNotice(notice);
    ShowCursor(false);
    NoticeShown = true;
    wrefresh(stdscr);
    AskToGrow();
}

int CursorColumn() { return std::clamp(Console.CursorX, 1, ScreenWidth) - 1; }
int CursorRow() { return std::clamp(Console.CursorY, 1, ScreenHeight) - 1; }

void PutModel() {
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) DrawCell(column, row);
    wmove(stdscr, CursorRow(), CursorColumn());
}


// --- frames from the difference ---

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
    attr_t attributes;
    short pair;
    ShapeOfAttribute(attribute, attributes, pair);
    TerminalLook look{-1, -1, (attributes & A_BOLD) != 0, (attributes & A_REVERSE) != 0};
    if (has_colors()) pair_content(pair, &look.Foreground, &look.Background);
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
    DiffPlace at{LookNormal ? NormalLook() : Look, ShownRow, ShownColumn, true};
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) {
            const ScreenCell& cell = Console.Cells[row][column];
            const ScreenCell& shown = Shown[row][column];
            if (cell.Char == shown.Char && cell.Attribute == shown.Attribute) continue;
            if (!TakesDiffCell(row, column)) return false;
            MoveTo(out, at, row, column);
            if (!ChangeLook(out, at, LookOf(cell.Attribute))) return false;
            out += static_cast<char>(Cp437ToUnicode[cell.Char]);
            if (++at.Column == ScreenWidth) at.CursorKnown = false;
        }
    MoveTo(out, at, CursorRow(), CursorColumn());
    Look = at.Current;
    LookNormal = at.Current == NormalLook();
    return true;
}

void KeepShown() {
    std::memcpy(Shown, Console.Cells, sizeof Shown);
    ShownRow = CursorRow();
    ShownColumn = CursorColumn();
    ShownKnown = true;
}

// Before the library shows a frame of its own, or gives the terminal back:
// the attributes it believes the terminal has.
void LeaveLookNormal(std::string& out) {
    if (LookNormal) return;
    AppendNormalLook(out);
    LookNormal = true;
}

void WriteNormalLook() {
    std::string reset;
    LeaveLookNormal(reset);
    if (!reset.empty()) WriteAll(reset.data(), reset.size());
}

// A file size limit holds for a memory file too: under a small one (a full
// disk is tried that way) a frame would be cut, so it is drawn straight.
void OpenFrameFile() {
    constexpr rlim_t RoomForAnyFrame = 1 << 20;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < RoomForAnyFrame)
        return;
    TerminalFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    FrameFd = memfd_create("kalvano-frame", MFD_CLOEXEC);
}

// Draws a frame with standard output a memory file, then writes the whole of
// it to the terminal at once. Without a memory file it is drawn straight, and
// so is the first frame after a stop: that one sets the terminal's modes again
// (on standard output), which a memory file has not.
// A frame from the difference writes the cursor's change (which the library
// writes at once) and the difference, and drops what the library drew.
void DrawFrame(void (*draw)(), bool fromDifference) {
    if (TerminalFd < 0 || FrameFd < 0 || isendwin() || dup2(FrameFd, STDOUT_FILENO) < 0) {
        WriteNormalLook();
        if (fromDifference) ShowCursor(Console.CursorVisible);
        return draw();
    }
    if (fromDifference) {
        ShowCursor(Console.CursorVisible);
        fromDifference = ShownKnown && DiffsAllowed;
    }
    off_t cursorEnd = lseek(FrameFd, 0, SEEK_CUR);
    draw();
    dup2(TerminalFd, STDOUT_FILENO);
    off_t length = lseek(FrameFd, 0, SEEK_CUR);
    static std::string drawn;   // grows to the largest frame once
    static std::string frame;
    drawn.resize(static_cast<size_t>(std::max<off_t>(length, 0)));
    ssize_t read = length > 0 ? pread(FrameFd, drawn.data(), drawn.size(), 0) : 0;
    drawn.resize(static_cast<size_t>(std::max<ssize_t>(read, 0)));
    size_t cursorBytes = std::min(drawn.size(), static_cast<size_t>(std::max<off_t>(cursorEnd, 0)));
    frame.assign(drawn, 0, cursorBytes);
    if (!fromDifference || !DiffFrame(frame)) {
        frame.resize(cursorBytes);
        LeaveLookNormal(frame);
        frame.append(drawn, cursorBytes);
    }
    if (!frame.empty()) WriteAll(frame.data(), frame.size());
    lseek(FrameFd, 0, SEEK_SET);
    (void)!ftruncate(FrameFd, 0);
}

void DrawModelBody() {
    PutModel();
    wrefresh(stdscr);
}

void DrawNotice() {
    DrawFrame(DrawNoticeFrame, false);
    ShownKnown = false;
}

void DrawModel() {
    DrawFrame(DrawModelBody, true);
    KeepShown();
}

// The terminal changed size: everything is drawn anew.
void Repaint() {
    ShownKnown = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    NoticeShown = false;
    PresentScreen();
}

// --- keys ---

void TakeDescribedKeys() {
    ClearTerminalKeySequences();
    for (const DescribedKey& key : DescribedKeys) {
        const char* sequence = tigetstr(const_cast<char*>(key.Capability));
        if (sequence != nullptr && sequence != reinterpret_cast<const char*>(-1))
            AddTerminalKeySequence(sequence, key.Key);
    }
}

// Takes the window's size from the terminal after a SIGWINCH or a stop.
void TakeWindowSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
}

void OnResize() {
    TakeWindowSize();
    Repaint();
}

// Ctrl-Z: the terminal as the shell had it until fg, the serial line kept.
void Suspend() {
    TerminalToneOff();
    WriteNormalLook();
    endwin();
    StopUntilContinued();
    ShownCursor = -1;
    TakeWindowSize();
    Repaint();
}

// Keys typed blind while the window is too small are not taken, but the way
// out that the notice names is.
bool TakesKey(int character) {
    if (!ScreenTooSmall()) return true;
    if (character == CtrlC) EndProgram(0);
    return false;
}

void Bell() {
    long now = MonotonicMs();
    if (now - LastBellMs < BellGapMs) return;
    beep();
    LastBellMs = now;
}

// --- a crash ---

void KeepLeaveSequence() {
    LeaveLength = 0;
    for (const char* capability : {"rmcup", "cnorm", "rmkx", "sgr0"}) {
        const char* text = tigetstr(const_cast<char*>(capability));
        if (text == nullptr || text == reinterpret_cast<const char*>(-1)) continue;
        size_t length = std::strlen(text);
        if (LeaveLength + length > sizeof LeaveSequence) break;
        std::memcpy(LeaveSequence + LeaveLength, text, length);
        LeaveLength += length;
    }
}

// Runs inside a crash signal's handler. Calls: write(2), tcsetattr(3).
void RestoreTerminalAfterCrash() {
    if (!Active) return;
    if (TerminalFd >= 0) dup2(TerminalFd, STDOUT_FILENO);   // a crash within a frame
    if (LeaveLength > 0) (void)!write(STDOUT_FILENO, LeaveSequence, LeaveLength);
    if (ShellModesKept) tcsetattr(STDIN_FILENO, TCSANOW, &ShellModes);
}

// Runs the key-wait task when it is due; gives the milliseconds until it is
// due again, -1 when there is none.
int RunDueWaitTask() {
    if (!WaitTask) return -1;
    long now = MonotonicMs();
    if (now >= WaitTaskDue) {
        WaitTaskDue = now + std::max(WaitTask(), 1);
        PresentScreen();
    }
    return static_cast<int>(std::max(WaitTaskDue - MonotonicMs(), 0L));
}

// --- the end ---

void WriteAll(const char* text, size_t length) { WriteWhole(STDOUT_FILENO, text, length); }

int LastUsedRow() {
    for (int row = ScreenHeight; row >= 1; --row)
        for (const ScreenCell& cell : Console.Cells[row - 1])
            if (!IsBlank(cell.Char)) return row;
    return 0;
}

// One row as UTF-8 with its line feed, into out (room for 4 bytes a cell + 1);
// no allocation, as the exit handler may run from a signal.
int FormatRow(int row, char* out) {
    int end = ScreenWidth;
    while (end > 0 && IsBlank(Console.Cells[row - 1][end - 1].Char)) --end;
    int length = 0;
    for (int column = 0; column < end; ++column)
        length += EncodeUtf8(Cp437ToUnicode[Console.Cells[row - 1][column].Char], out + length);
    out[length++] = '\n';
    return length;
}

void RestoreTerminal() {
    if (!Active || Restored) return;
    Restored = true;
    Active = false;
    StopTerminalInput();
    if (Speaker) ioctl(SpeakerFd, KIOCSOUND, 0);
    // A terminal without a second screen (the Linux console, the vt types)
    // would keep the menu or whatever was drawn last; it is cleared in the
    // terminal's own colours, and the last screen's text follows below.
    WriteNormalLook();
    wattrset(stdscr, A_NORMAL);
    wbkgdset(stdscr, ' ');
    werase(stdscr);
    wrefresh(stdscr);
    curs_set(1);
    endwin();
    static char line[ScreenWidth * 4 + 1];
    int lastRow = LastUsedRow();
    for (int row = 1; row <= lastRow; ++row) WriteAll(line, static_cast<size_t>(FormatRow(row, line)));
}

// Box drawing needs a character set that has it; a locale without one falls back
// to UTF-8, which every terminal of today speaks. The character set is all the
// program takes from the locale: its numbers, dates and texts are its own.
void ChooseLocale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

char StartError[160] = "";

// Keeps the reason for TerminalStartError; %s stands for the terminal type.
bool FailStart(const char* format) {
    const char* type = std::getenv("TERM");
    std::snprintf(StartError, sizeof StartError, format, (type != nullptr && *type != '\0') ? type : "(none)");
    return false;
}

bool CanPlaceCursor() {
    char name[] = "cup";
    const char* capability = tigetstr(name);
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

}   // namespace

const char* TerminalStartError() { return StartError; }

int DosToAnsiColour(int dosColour) {
    static constexpr int AnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return AnsiOfDos[dosColour & 7] + (dosColour & 8);
}

TerminalColour MapDosAttribute(uint8_t attribute, int colours) {
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;   // the blink bit shows nothing
    if (colours >= 16) return {DosToAnsiColour(foreground), DosToAnsiColour(background), false, false};
    if (colours >= 8) return {DosToAnsiColour(foreground & 7), DosToAnsiColour(background), foreground >= 8, false};
    return {-1, -1, foreground >= 8, background != 0};
}

std::string LastScreenText() {
    std::string text;
    char line[ScreenWidth * 4 + 1];
    int lastRow = LastUsedRow();
    for (int row = 1; row <= lastRow; ++row) text.append(line, static_cast<size_t>(FormatRow(row, line)));
    return text;
}

bool StartTerminal() {
    if (Active) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return FailStart("needs a terminal on its standard input and output");
    ChooseLocale();
    ShellModesKept = tcgetattr(STDIN_FILENO, &ShellModes) == 0;
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) return FailStart("does not know the terminal type that TERM names (%s)");
    set_term(screen);
    // Every screen is drawn by placing the cursor; without that (TERM=dumb, an
    // editor's shell window) nothing readable would appear.
    if (!CanPlaceCursor()) {
        endwin();
        delscreen(screen);
        return FailStart("cannot place the cursor on a terminal of type %s");
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    TakeDescribedKeys();
    KeepLeaveSequence();
    if (has_colors()) start_color();
    // A frame is drawn whole even while keys wait: the frames from the
    // difference rely on the library's picture of the screen being whole.
    typeahead(-1);
    DiffsAllowed = TerminalTakesDiffs();
    ShownKnown = false;
    LookNormal = true;
    OpenFrameFile();
    SpeakerFd = STDOUT_FILENO;
    Speaker = ioctl(SpeakerFd, KIOCSOUND, 0) == 0;
    Active = true;
    Restored = false;
    ShownCursor = -1;
    AddExitHandler(RestoreTerminal);
    AddCrashHandler(RestoreTerminalAfterCrash);
    StartTerminalInput(STDIN_FILENO, {OnResize, Suspend, TakesKey, Bell, RunDueWaitTask});
    return true;
}

bool TerminalActive() { return Active; }

void PresentScreen() {
    if (!Active) return;
    if (ScreenTooSmall()) return DrawNotice();
    if (NoticeShown) {
        werase(stdscr);
        clearok(curscr, TRUE);
        NoticeShown = false;
    }
    DrawModel();
}

void SetKeyWaitTask(KeyWaitTask task) {
    WaitTask = task;
    WaitTaskDue = 0;
}

int ReadTerminalKeyByte() {
    if (!Active) return 0;
    return NextTerminalKeyByte();
}

void TerminalToneOn(int hertz) {
    if (!Active || hertz <= 0) return;
    if (Speaker) {
        ioctl(SpeakerFd, KIOCSOUND, static_cast<int>(SpeakerClock / hertz));
        return;
    }
    long now = MonotonicMs();
    if (now - LastBellMs < BellGapMs) return;
    beep();
    LastBellMs = now;
}

void TerminalToneOff() {
    if (Active && Speaker) ioctl(SpeakerFd, KIOCSOUND, 0);
}

void SleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    PassTerminalTime(milliseconds);
}
