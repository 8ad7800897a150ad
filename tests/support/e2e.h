// SPDX-License-Identifier: MIT
// End-to-end harness: runs the real kalvano binary in a pseudo-terminal of
// 80 x 25 (TERM=xterm-256color), reads its screen through libvterm, types real
// xterm key sequences, and stands in for the modem with a second pty.
//
//   E2eSession s({.Files = {NamesFile()}});
//   ASSERT_TRUE(s.WaitForText("shall I create it ?", 24));
//   s.Type("Y"); s.Press("Enter");
//   ...
//   s.Press("F10");
//   EXPECT_EQ(s.WaitForExit(), 0);
//
// Rows and columns are 1-based, as on the program's screen. The waiting calls
// fail the running test (with the screen dumped) when their time runs out and
// return false, so a test writes ASSERT_TRUE(s.WaitForText(...)).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

// The limit of every wait that names none: generous, so that a busy machine
// (the sanitizers, a parallel suite) slows a test down without failing it.
constexpr double E2eWaitSeconds = 30;

// Asks the condition again and again, a few milliseconds apart, until it holds
// (true) or the seconds have passed (false). For what a test waits for outside
// the session: a process, a socket, a file.
bool PollUntil(const std::function<bool()>& condition, double seconds = E2eWaitSeconds);

// A file placed in the working folder before the program starts.
struct E2eFile {
    std::string Name;
    std::string Bytes;
};

// A file of the repository (path relative to its root), read whole.
std::string ReadSourceFile(std::string_view relativePath);
// The sample kv53.nms and kv53.doc of data/, as working-folder files.
E2eFile NamesFile();
E2eFile DocumentationFile();

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end.
struct TempFolder {
    std::string Path;

    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string PathOf(std::string_view name) const;
    void Write(const E2eFile& file) const;
    void WriteAll(const std::vector<E2eFile>& files) const;
    bool Exists(std::string_view name) const;
    std::string Read(std::string_view name) const;   // empty when missing
    long long Size(std::string_view name) const;     // -1 when missing
    int Mode(std::string_view name) const;           // permission bits, -1 when missing
    std::vector<std::string> Names() const;          // sorted
};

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

// Resizes the program's terminal from its side, which signals the program.
bool ResizeProgramTerminal(int pid, int columns, int rows);

// Runs the program with pipes for standard input, output and error (no
// terminal at all), in the given folder, with the input written and closed.
struct PipedRun {
    int ExitCode = -1;   // -1 on time-out (the program is killed)
    std::string Stdout;
    std::string Stderr;
};
PipedRun RunPiped(const TempFolder& folder, const std::vector<std::string>& arguments = {}, std::string_view input = "",
                  std::string program = KALVANO_BINARY, double seconds = E2eWaitSeconds);

// Code page 437 byte of a Unicode character as the program draws it; '?' when none.
unsigned char Cp437FromUnicode(char32_t c);
// The Unicode character the program shows for a code page 437 byte.
char32_t UnicodeFromCp437(unsigned char c);

// ---------------------------------------------------------------- key scripts
// The steps several stories take on their way. Each waits at every step for
// what the screen shows there and returns false as soon as a wait runs out
// (the wait has failed the test already), so a test writes
// ASSERT_TRUE(ReachMainMenu(s)).

// The three questions of a first start in an empty folder, as row 24 shows
// them, and the script that answers each with its line and Enter.
inline constexpr char SettingsFileQuestion[] = "Can't find configuration file - shall I create it ? (Y/N) ";
inline constexpr char AccountFileQuestion[] = "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)";
inline constexpr char StockFileQuestion[] = "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)";
bool AnswerFirstStartQuestions(E2eSession& s, const std::vector<std::string>& answers = {"Y", "Y", "Y"});
// From the title screen (a key ends it) to the main menu.
bool ReachMainMenu(E2eSession& s);
// From a screen the main menu called back to the menu (F10).
bool BackToMainMenu(E2eSession& s);
// From the main menu to the account screen (F1) or the stock screen (F3).
bool EnterAccountScreen(E2eSession& s);
bool EnterStockScreen(E2eSession& s);
// From a list screen: Alt-P, the report to the printer, the key that ends it.
bool PrintReportToPrinter(E2eSession& s);
// From a list screen: Alt-P, the report to a file of the given name.
bool PrintReportToFile(E2eSession& s, std::string_view name);

// The setup screen's questions, from "Do you want to change them?" (answered
// yes) to "Are these OK?" (left for the test): the monitor letter, then Enter
// for every question but the account file name and the quote security code,
// which take the given texts (empty keeps what is there).
struct SetupAnswers {
    std::string Monitor = "m";
    std::string AccountFile = "";
    std::string QuoteCode = "";
};
bool AnswerSetupQuestions(E2eSession& s, const SetupAnswers& answers);

// From the main menu to the transfer screen's first prompt (F2).
bool EnterTransferScreen(E2eSession& s);
// One transfer from the FROM prompt to "Transaction is complete.": the FROM
// fund is the first one (F2) or the bank (F5), Down moves to the TO fund, the
// amount is typed, the question confirmed with F3, the call made with F1 and
// each step of it confirmed with F3.
struct TransferWalk {
    bool FromBank = false;
    int DownToTarget = 1;
    std::string Amount;
    std::string Question;   // the confirmation asked on row 24
};
bool WalkThroughTransfer(E2eSession& s, const TransferWalk& walk);
