// SPDX-License-Identifier: MIT
// The program in a pty of 80 x 25: its keyboard, its screen, the modem
// stand-in and its end. Rows and columns are 1-based, as on the program's screen.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/e2e_files.h"
#include "support/e2e_processes.h"

struct VTerm;
struct VTermScreen;

// The size of the session's terminal, as the program's screen has it.
inline constexpr int E2eRows = 25;
inline constexpr int E2eColumns = 80;

struct E2eOptions {
    // The working folder: a fresh one by default, removed with the session; a
    // folder of the test's own lets several runs of the program share files.
    const TempFolder* Folder = nullptr;
    std::vector<E2eFile> Files = {};
    // Set in the program's environment after the harness's own settings; an
    // empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> Environment = {};
    std::vector<std::string> Arguments = {};   // after the program name
    std::string Program = KALVANO_BINARY;
    double TimeoutSeconds = E2eWaitSeconds;   // default for every wait
};

// The environment the program gets, whatever the test runner's own:
//   TERM=xterm-256color, LC_ALL=C.UTF-8, COLUMNS, LINES, LANG and LC_* removed,
//   KALVANO_COM1 = the modem stand-in's pty, KALVANO_COM2..4 = missing paths
//   (so they fall back to COM1), KALVANO_LPT1 = a file "printer.out"
//   (PrinterPath()), so no test reaches a real port or spooler; NO_COLOR
//   removed and XDG_DATA_HOME a missing folder, so neither the runner's colour
//   wish nor its own data folder shows. The device paths lie in a folder of
//   their own, beside the working folder, so the working folder holds only the
//   program's files.
class E2eSession {
public:
    explicit E2eSession(E2eOptions options = {});
    ~E2eSession();
    E2eSession(const E2eSession&) = delete;
    E2eSession& operator=(const E2eSession&) = delete;

    bool Started() const { return Pid > 0; }

    // --- keyboard ---
    // Bytes as typed (plain text; "\r" is Enter).
    void Type(std::string_view text);
    // One key by name: "F1".."F10", "Up", "Down", "Left", "Right", "PgUp",
    // "PgDn", "Home", "End", "Ins", "Del", "Enter", "Backspace", "Esc", "Tab",
    // "Alt-A".."Alt-Z" (ESC and the lower-case letter; Alt-P is ESC p).
    // An unknown name fails the test. After a lone Esc the harness waits until
    // the program has read it and the time it gives the rest of a key has
    // passed, so the next key is not read as Alt.
    void Press(std::string_view keyName);
    static std::string KeySequence(std::string_view keyName);   // empty if unknown

    // --- screen ---
    // Waits until the text (UTF-8, as drawn: box characters are Unicode) is on
    // the screen, or on the given row when row > 0. Then lets the output settle.
    bool WaitForText(std::string_view text, int row = 0, double seconds = 0);
    bool WaitForTextGone(std::string_view text, int row = 0, double seconds = 0);
    // Waits until the condition holds; `what` names it in the failure.
    bool WaitUntil(const std::function<bool()>& condition, std::string_view what, double seconds = 0);
    // Reads what the program writes until it has been quiet for quietMs.
    void Settle(int quietMs = 100);

    std::string Row(int row) const;        // 80 cells, UTF-8
    std::string RowCp437(int row) const;   // 80 bytes, mapped back to code page 437
    std::string ScreenText() const;        // 25 rows of UTF-8, trailing blanks cut
    bool ScreenHas(std::string_view text) const;
    int Foreground(int column, int row) const;   // DOS colour 0..15, -1 if not ANSI 16
    int Background(int column, int row) const;
    int Attribute(int column, int row) const;   // foreground + 16 * background
    // The cells shown in the terminal's own default foreground or background
    // (which the colour queries above read as light grey and black).
    int DefaultColourCells() const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return CursorShown; }
    int Bells() const { return BellCount; }   // BEL characters the terminal received

    // Every byte the program wrote to its terminal, kept whole.
    const std::string& Output() const { return RawOutput; }

    // --- modem stand-in ---
    std::string ModemPath() const { return ModemSlavePath; }
    // Everything that arrived at the modem so far (read without blocking).
    const std::string& ModemBytes();
    bool WaitForModem(std::string_view text, double seconds = 0);
    void ClearModemBytes();

    // --- end ---
    // Waits for the program to end and returns its exit code (128 + signal when
    // killed by one). On time-out the program is killed, the test fails and -1
    // is returned. Output written up to the end is read into the screen first.
    int WaitForExit(double seconds = 0);
    bool Running();
    void Kill(int signal);

    // --- the program's terminal ---
    // The name of its side of the pty (/dev/pts/N), known from the start, so
    // a test can read the terminal's modes also after a program that ended at once.
    const std::string& TerminalPath() const { return TerminalSlavePath; }

    // --- working folder ---
    const TempFolder& Folder() const { return *Work; }
    std::string PrinterPath() const { return Devices.PathOf("printer.out"); }
    std::string PrinterBytes() const { return Devices.Read("printer.out"); }   // empty when nothing was printed
    // The UUCP lock file of the modem stand-in's line.
    std::string ModemLockPath() const;

    int Pid = -1;

private:
    void Pump(int waitMs);   // reads what is there (waiting at most waitMs)
    bool InputRead();        // the program has read everything typed so far (or has ended)
    void Feed(const char* bytes, size_t count);
    void DrainModem();
    double Timeout(double seconds) const;
    std::string Dump() const;
    friend struct E2eCallbacks;

    E2eOptions Options;
    std::unique_ptr<TempFolder> OwnWork;
    const TempFolder* Work = nullptr;
    TempFolder Devices;
    int Master = -1;
    std::string TerminalSlavePath;   // the program's side of its terminal
    int ModemMaster = -1;
    int ModemSlave = -1;
    std::string ModemSlavePath;
    std::string ModemReceived;
    std::string RawOutput;
    VTerm* Terminal = nullptr;
    VTermScreen* Screen = nullptr;
    bool CursorShown = true;
    int BellCount = 0;
    bool MasterDone = false;   // the terminal's other side is closed: nothing more to read
    bool Ended = false;
    int ExitCode = -1;
};
