#include "platform/terminal.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/key_decoder.h"

namespace {

constexpr int EscapeDelayMs = 25;      // how long the library waits inside a key sequence
constexpr int AltFollowMs = 25;        // a letter this soon after Esc makes it Alt
constexpr int BellGapMs = 300;         // the two tones of a beep ring the bell once
constexpr long SpeakerClock = 1193180; // the PC timer that drives the speaker
constexpr const char* NoticeFormat = "Please enlarge the window to %d x %d (now %d x %d) or press Ctrl-C to quit";
constexpr int CtrlC = 0x03;            // raw mode: the interrupt key arrives as a byte

// The common spellings of the keys the program uses, taken where the terminal
// description has none of its own: it names only one spelling of each key, and
// a window that is an xterm at heart often runs with TERM set to vt100, vt220
// or linux, whose descriptions lack its F5 to F10, page and editing keys.
struct ExtraKey {
    const char* Sequence;
    int KeyCode;
};
constexpr ExtraKey ExtraKeys[] = {
    // cursor keys outside and inside keypad mode
    {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},  {"\x1b[F", KEY_END},   {"\x1bOH", KEY_HOME},  {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END},  {"\x1b[7~", KEY_HOME}, {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},   {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
    // F1 to F4 of xterm and vt100, of rxvt, and F1 to F5 of the Linux console
    {"\x1bOP", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},   {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
    {"\x1b[[A", KEY_F(1)},  {"\x1b[[B", KEY_F(2)},  {"\x1b[[C", KEY_F(3)},  {"\x1b[[D", KEY_F(4)},
    {"\x1b[[E", KEY_F(5)},
    // F5 to F10 of xterm, vt220 and the Linux console
    {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)},
};

bool Active = false;
bool Restored = false;
bool NoticeShown = false;
bool GrowAsked = false;
bool Speaker = false;
int SpeakerFd = -1;
int ShownCursor = -1;  // the curs_set state last asked for
long LastBellMs = -BellGapMs;
short PairOf[16][8];   // 0 until the pair of that foreground and background is made
short NextPair = 1;

KeyDecoder Decoder{};
uint8_t PendingBytes[8];
int PendingCount = 0;
int PendingStart = 0;

KeyWaitTask WaitTask = nullptr;
long WaitTaskDue = 0;

long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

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
    mvwadd_wch(stdscr, row, column, &shown);  // the last cell of the screen reports ERR; it is drawn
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

void DrawNotice() {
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

void DrawModel() {
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) DrawCell(column, row);
    int x = Console.CursorX < 1 ? 1 : (Console.CursorX > ScreenWidth ? ScreenWidth : Console.CursorX);
    int y = Console.CursorY < 1 ? 1 : (Console.CursorY > ScreenHeight ? ScreenHeight : Console.CursorY);
    wmove(stdscr, y - 1, x - 1);
    ShowCursor(Console.CursorVisible);
    wrefresh(stdscr);
}

// The terminal changed size: everything is drawn anew.
void Repaint() {
    werase(stdscr);
    clearok(curscr, TRUE);
    NoticeShown = false;
    PresentScreen();
}

// --- keys ---

void QueueBytes(const KeyBytes& bytes) {
    for (int i = 0; i < bytes.Count && PendingCount < static_cast<int>(sizeof PendingBytes); ++i)
        PendingBytes[(PendingStart + PendingCount++) % sizeof PendingBytes] = bytes.Bytes[i];
}

int TakeByte() {
    int byte = PendingBytes[PendingStart];
    PendingStart = (PendingStart + 1) % sizeof PendingBytes;
    --PendingCount;
    return byte;
}

bool InputHungUp() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// A blocking read that fails means the input is gone; a hung-up terminal ends
// the program as its hang-up signal would, anything else is waited out.
void InputFailed() {
    if (InputHungUp()) EndProgram(128 + SIGHUP);
    SleepMilliseconds(10);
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

void WriteAll(const char* text, size_t length) {
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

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
    if (Speaker) ioctl(SpeakerFd, KIOCSOUND, 0);
    // A terminal without a second screen (the Linux console, the vt types)
    // would keep the menu or whatever was drawn last; it is cleared in the
    // terminal's own colours, and the last screen's text follows below.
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
// to UTF-8, which every terminal of today speaks.
void ChooseLocale() {
    std::setlocale(LC_ALL, "");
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

}  // namespace

const char* TerminalStartError() { return StartError; }

int DosToAnsiColour(int dosColour) {
    static constexpr int AnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return AnsiOfDos[dosColour & 7] + (dosColour & 8);
}

TerminalColour MapDosAttribute(uint8_t attribute, int colours) {
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;  // the blink bit shows nothing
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
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return FailStart("needs a terminal on its standard input and output");
    ChooseLocale();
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
    for (const ExtraKey& key : ExtraKeys)
        if (key_defined(key.Sequence) == 0) define_key(key.Sequence, key.KeyCode);
    set_escdelay(EscapeDelayMs);
    if (has_colors()) start_color();
    SpeakerFd = STDOUT_FILENO;
    Speaker = ioctl(SpeakerFd, KIOCSOUND, 0) == 0;
    Active = true;
    Restored = false;
    ShownCursor = -1;
    AddExitHandler(RestoreTerminal);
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
    while (PendingCount == 0) {
        int taskMs = RunDueWaitTask();
        wtimeout(stdscr, Decoder.EscapePending ? AltFollowMs : taskMs);
        wint_t input = 0;
        int kind = wget_wch(stdscr, &input);
        if (kind == ERR) {
            if (Decoder.EscapePending)
                QueueBytes(EndKeyDecoderWait(Decoder));
            else if (taskMs < 0)
                InputFailed();
            else if (InputHungUp())   // else the task's time has come
                EndProgram(128 + SIGHUP);
            continue;
        }
        bool isKeyCode = kind == KEY_CODE_YES;
        if (isKeyCode && input == KEY_RESIZE) {
            Repaint();
            continue;
        }
        if (ScreenTooSmall()) {  // keys typed blind are not taken, but the way out is
            if (!isKeyCode && input == CtrlC) EndProgram(0);
            continue;
        }
        QueueBytes(FeedKeyDecoder(Decoder, KeyInput{isKeyCode, static_cast<int>(input)}));
    }
    return TakeByte();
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
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
