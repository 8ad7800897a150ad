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

#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/frame_writer.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/terminal_colours.h"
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

struct TerminalState {
    bool Active = false;
    bool Restored = false;
    bool NoticeShown = false;
    bool GrowAsked = false;
    bool Speaker = false;
    int SpeakerFd = -1;
    long LastBellMs = -BellGapMs;
    termios ShellModes{};   // the terminal's modes before the program took it
    bool ShellModesKept = false;
    char LeaveSequence[128] = {};   // leaves the second screen and shows the cursor, for a crash
    size_t LeaveLength = 0;
    KeyWaitTask WaitTask = nullptr;
    long WaitTaskDue = 0;
    char StartError[160] = "";
};
TerminalState Term;

bool ScreenTooSmall() { return COLS < ScreenWidth || LINES < ScreenHeight; }

bool IsBlank(uint8_t c) { return c == ' ' || c == 0; }

// --- drawing ---

void DrawCell(int column, int row) {
    const ScreenCell& cell = Console.Cells[row][column];
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode[cell.Char]), 0};
    CellShape shape = ShapeOfAttribute(cell.Attribute);
    attr_t attributes = A_NORMAL;
    if (shape.Bold) attributes |= A_BOLD;
    if (shape.Reverse) attributes |= A_REVERSE;
    cchar_t shown;
    setcchar(&shown, glyph, attributes, shape.Pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);   // the last cell of the screen reports ERR; it is drawn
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
    if (Term.GrowAsked) return;
    Term.GrowAsked = true;
    char request[32];
    int length = std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", LINES > ScreenHeight ? LINES : ScreenHeight,
                               COLS > ScreenWidth ? COLS : ScreenWidth);
    WriteToTerminal(request, static_cast<size_t>(length));
}

void DrawNoticeFrame() {
    char notice[128];
    std::snprintf(notice, sizeof notice, NoticeFormat, ScreenWidth, ScreenHeight, COLS, LINES);
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    if (COLS > 0) WriteNotice(notice);
    ShowCursor(false);
    Term.NoticeShown = true;
    wrefresh(stdscr);
    AskToGrow();
}

void PutModel() {
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) DrawCell(column, row);
    wmove(stdscr, ModelCursorRow(), ModelCursorColumn());
}


void DrawModelBody() {
    PutModel();
    wrefresh(stdscr);
}

void DrawNotice() {
    DrawFrame(DrawNoticeFrame, false);
    ForgetShown();
}

void DrawModel() {
    DrawFrame(DrawModelBody, true);
    KeepShown();
}

// The terminal changed size: everything is drawn anew.
void Repaint() {
    ForgetShown();
    werase(stdscr);
    clearok(curscr, TRUE);
    Term.NoticeShown = false;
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
    ForgetCursor();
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
    if (now - Term.LastBellMs < BellGapMs) return;
    beep();
    Term.LastBellMs = now;
}

// --- a crash ---

void KeepLeaveSequence() {
    Term.LeaveLength = 0;
    for (const char* capability : {"rmcup", "cnorm", "rmkx", "sgr0"}) {
        const char* text = tigetstr(const_cast<char*>(capability));
        if (text == nullptr || text == reinterpret_cast<const char*>(-1)) continue;
        size_t length = std::strlen(text);
        if (Term.LeaveLength + length > sizeof Term.LeaveSequence) break;
        std::memcpy(Term.LeaveSequence + Term.LeaveLength, text, length);
        Term.LeaveLength += length;
    }
}

// Runs inside a crash signal's handler. Calls: write(2), tcsetattr(3).
void RestoreTerminalAfterCrash() {
    if (!Term.Active) return;
    FramesAfterCrash();
    if (Term.LeaveLength > 0) (void)!write(STDOUT_FILENO, Term.LeaveSequence, Term.LeaveLength);
    if (Term.ShellModesKept) tcsetattr(STDIN_FILENO, TCSANOW, &Term.ShellModes);
}

// Runs the key-wait task when it is due; gives the milliseconds until it is
// due again, -1 when there is none.
int RunDueWaitTask() {
    if (!Term.WaitTask) return -1;
    long now = MonotonicMs();
    if (now >= Term.WaitTaskDue) {
        Term.WaitTaskDue = now + std::max(Term.WaitTask(), 1);
        PresentScreen();
    }
    return static_cast<int>(std::max(Term.WaitTaskDue - MonotonicMs(), 0L));
}

// --- the end ---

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
    if (!Term.Active || Term.Restored) return;
    Term.Restored = true;
    Term.Active = false;
    StopTerminalInput();
    if (Term.Speaker) ioctl(Term.SpeakerFd, KIOCSOUND, 0);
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
    for (int row = 1; row <= lastRow; ++row) WriteToTerminal(line, static_cast<size_t>(FormatRow(row, line)));
}

// Box drawing needs a character set that has it; a locale without one falls back
// to UTF-8, which every terminal of today speaks. The character set is all the
// program takes from the locale: its numbers, dates and texts are its own.
void ChooseLocale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Keeps the reason for TerminalStartError; %s stands for the terminal type.
bool FailStart(const char* format) {
    const char* type = std::getenv("TERM");
    std::snprintf(Term.StartError, sizeof Term.StartError, format, (type != nullptr && *type != '\0') ? type : "(none)");
    return false;
}

bool CanPlaceCursor() {
    char name[] = "cup";
    const char* capability = tigetstr(name);
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}
}   // namespace

const char* TerminalStartError() { return Term.StartError; }

std::string LastScreenText() {
    std::string text;
    char line[ScreenWidth * 4 + 1];
    int lastRow = LastUsedRow();
    for (int row = 1; row <= lastRow; ++row) text.append(line, static_cast<size_t>(FormatRow(row, line)));
    return text;
}

bool StartTerminal() {
    if (Term.Active) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return FailStart("needs a terminal on its standard input and output");
    ChooseLocale();
    Term.ShellModesKept = tcgetattr(STDIN_FILENO, &Term.ShellModes) == 0;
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
    StartFrames();
    Term.SpeakerFd = STDOUT_FILENO;
    Term.Speaker = ioctl(Term.SpeakerFd, KIOCSOUND, 0) == 0;
    Term.Active = true;
    Term.Restored = false;
    AddExitHandler(RestoreTerminal);
    AddCrashHandler(RestoreTerminalAfterCrash);
    StartTerminalInput(STDIN_FILENO, {OnResize, Suspend, TakesKey, Bell, RunDueWaitTask});
    return true;
}

bool TerminalActive() { return Term.Active; }

void PresentScreen() {
    if (!Term.Active) return;
    if (ScreenTooSmall()) return DrawNotice();
    if (Term.NoticeShown) {
        werase(stdscr);
        clearok(curscr, TRUE);
        Term.NoticeShown = false;
    }
    DrawModel();
}

void SetKeyWaitTask(KeyWaitTask task) {
    Term.WaitTask = task;
    Term.WaitTaskDue = 0;
}

int ReadTerminalKeyByte() {
    if (!Term.Active) return 0;
    return NextTerminalKeyByte();
}

void TerminalToneOn(int hertz) {
    if (!Term.Active || hertz <= 0) return;
    if (Term.Speaker) {
        ioctl(Term.SpeakerFd, KIOCSOUND, static_cast<int>(SpeakerClock / hertz));
        return;
    }
    long now = MonotonicMs();
    if (now - Term.LastBellMs < BellGapMs) return;
    beep();
    Term.LastBellMs = now;
}

void TerminalToneOff() {
    if (Term.Active && Term.Speaker) ioctl(Term.SpeakerFd, KIOCSOUND, 0);
}

void SleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    PassTerminalTime(milliseconds);
}
