// SPDX-License-Identifier: MIT
#include "support/e2e.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include "platform/key_decoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

// Runs the real program in a pseudo-terminal so that tests can type into it and read its screen.
// E2eSession starts it, Pump carries its output into a libvterm screen, and the row, colour and
// cursor methods read that model. Nothing is read in the background: the picture advances only
// while Pump runs, so the waits alternate between pumping and asking their condition. A second
// pseudo-terminal plays the modem. RunPiped runs the program without a terminal, and the key
// scripts at the end chain waits and keys, giving up at the first text that does not appear.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both the libvterm model and the size given to the program's terminal use these, and the two must
// agree for the rows to match.
constexpr int Rows = 25;
constexpr int Columns = 80;

// The characters the program shows for code page 437 (control codes as their
// glyphs, 7Fh as the house).
const char32_t Cp437Table[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x20,   0x21,   0x22,   0x23,   0x24,   0x25,   0x26,   0x27,   0x28,   0x29,
    0x2A,   0x2B,   0x2C,   0x2D,   0x2E,   0x2F,   0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,
    0x38,   0x39,   0x3A,   0x3B,   0x3C,   0x3D,   0x3E,   0x3F,   0x40,   0x41,   0x42,   0x43,   0x44,   0x45,
    0x46,   0x47,   0x48,   0x49,   0x4A,   0x4B,   0x4C,   0x4D,   0x4E,   0x4F,   0x50,   0x51,   0x52,   0x53,
    0x54,   0x55,   0x56,   0x57,   0x58,   0x59,   0x5A,   0x5B,   0x5C,   0x5D,   0x5E,   0x5F,   0x60,   0x61,
    0x62,   0x63,   0x64,   0x65,   0x66,   0x67,   0x68,   0x69,   0x6A,   0x6B,   0x6C,   0x6D,   0x6E,   0x6F,
    0x70,   0x71,   0x72,   0x73,   0x74,   0x75,   0x76,   0x77,   0x78,   0x79,   0x7A,   0x7B,   0x7C,   0x7D,
    0x7E,   0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ANSI colour order to DOS order (red and blue, cyan and brown swap places).
const int DosFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct KeyName {
    const char* Name;
    const char* Sequence;
};

// xterm with the keypad in application mode (ncurses turns it on).
const KeyName KeyTable[] = {
    {"F1", "\033OP"},
    {"F2", "\033OQ"},
    {"F3", "\033OR"},
    {"F4", "\033OS"},
    {"F5", "\033[15~"},
    {"F6", "\033[17~"},
    {"F7", "\033[18~"},
    {"F8", "\033[19~"},
    {"F9", "\033[20~"},
    {"F10", "\033[21~"},
    {"Shift-F1", "\033[1;2P"},
    {"Shift-F2", "\033[1;2Q"},
    {"Shift-F3", "\033[1;2R"},
    {"Shift-F4", "\033[1;2S"},
    {"Shift-F5", "\033[15;2~"},
    {"Shift-F6", "\033[17;2~"},
    {"Shift-F7", "\033[18;2~"},
    {"Shift-F8", "\033[19;2~"},
    {"Shift-F9", "\033[20;2~"},
    {"Shift-F10", "\033[21;2~"},
    {"Up", "\033OA"},
    {"Down", "\033OB"},
    {"Right", "\033OC"},
    {"Left", "\033OD"},
    {"Home", "\033OH"},
    {"End", "\033OF"},
    {"PgUp", "\033[5~"},
    {"PgDn", "\033[6~"},
    {"Ins", "\033[2~"},
    {"Del", "\033[3~"},
    {"Enter", "\r"},
    {"Backspace", "\x7f"},
    {"Esc", "\033"},
    {"Tab", "\t"},
};

// Example: 2554h lies in the three-byte range and becomes E2h, 95h, 94h, the upper 4 bits first
// and then two groups of 6.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Reads can then run until nothing is left without stalling the harness. The close-on-exec flag
// keeps the descriptor out of programs started later, which would otherwise hold the terminal
// open.
void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Handles short writes and a full buffer: when the other side has no room it waits up to 100 ms
// and tries again. It returns false on other errors, such as a closed pipe.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        // The kernel may take just part of the bytes, so the next round continues with the rest.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Follows the shell's convention for a death by signal: a program killed by signal 9 gives 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The program's environment: the runner's own minus everything that could make
// a test depend on the machine, plus the harness's fixed settings and the test's.
std::vector<std::string> ProgramEnvironment(const TempFolder& devices, const std::string& modemPath,
                                            const std::vector<std::pair<std::string, std::string>>& extra) {
    // A map holds each name once, so the fixed settings and then the test's own replace what was
    // inherited.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        // These would change the screen size, the language, the terminal description, the colours
        // or the program's own devices and folders.
        if (name == "COLUMNS" || name == "LINES" || name == "LANG" || name.rfind("LC_", 0) == 0 ||
            name.rfind("KALVANO_", 0) == 0 || name == "TERMINFO" || name == "TERMCAP" || name == "NO_COLOR" ||
            name == "XDG_DATA_HOME")
            continue;
        env[name] = entry.substr(eq + 1);
    }
    env["TERM"] = "xterm-256color";
    env["LC_ALL"] = "C.UTF-8";
    // Without a modem the port points to a name that is not created in the private device folder,
    // so the program cannot reach a real serial port.
    env["KALVANO_COM1"] = modemPath.empty() ? devices.PathOf("no-modem") : modemPath;
    for (int port = 2; port <= 4; ++port)
        env["KALVANO_COM" + std::to_string(port)] = devices.PathOf("no-com" + std::to_string(port));
    env["KALVANO_LPT1"] = devices.PathOf("printer.out");
    env["XDG_DATA_HOME"] = devices.PathOf("no-data-home");
    // Applied last, so a test can override the fixed settings as well. An empty value removes the
    // variable instead of setting it to nothing.
    for (const auto& [name, value] : extra) {
        if (value.empty())
            env.erase(name);
        else
            env[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into the given strings, so that vector must stay alive and unchanged until
// exec. The closing null pointer is how execve finds the end.
std::vector<char*> PointersOf(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Runs in the child between fork and exec.
[[noreturn]] void ExecProgram(const std::string& folder, char** argv, char** envp) {
    // The harness ignores this signal, and an ignored signal stays ignored across exec; the
    // program must start with the normal behaviour.
    signal(SIGPIPE, SIG_DFL);
    // Uses _exit, because exit would run the test runner's own exit handlers and flush its copied
    // output buffers in the child. The codes 126 and 127 are the shell's for a command that cannot
    // be run.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // Returns only on failure, so what follows is the error path.
    execve(argv[0], argv, envp);
    const char message[] = "e2e: cannot run the program\n";
    ssize_t ignored = write(2, message, sizeof message - 1);
    (void)ignored;
    _exit(127);
}

}   // namespace

// ---------------------------------------------------------------- files

bool PollUntil(const std::function<bool()>& condition, double seconds) {
    // The condition is asked before the clock, so it gets one try even with a limit of zero
    // seconds.
    for (auto start = Clock::now(); !condition();) {
        if (SecondsSince(start) >= seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadSourceFile(std::string_view relativePath) {
    std::ifstream in(fs::path(KALVANO_SOURCE_DIR) / fs::path(relativePath), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

E2eFile NamesFile() { return {"kv53.nms", ReadSourceFile("data/kv53.nms")}; }
E2eFile DocumentationFile() { return {"kv53.doc", ReadSourceFile("data/kv53.doc")}; }

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The pattern must be a writable string because mkdtemp puts
    // the chosen name in place of the X letters.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalvano-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder: " << std::strerror(errno);
        // Path stays empty, which tells the destructor and E2eSession that there is no folder to
        // work with.
        return;
    }
    Path = pattern;
}

TempFolder::~TempFolder() {
    if (Path.empty()) return;
    // The error-code form does not throw for a file that cannot be removed, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(Path, ignored);
}

std::string TempFolder::PathOf(std::string_view name) const { return Path + "/" + std::string(name); }

void TempFolder::Write(const E2eFile& file) const {
    std::ofstream out(PathOf(file.Name), std::ios::binary | std::ios::trunc);
    out.write(file.Bytes.data(), std::streamsize(file.Bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << PathOf(file.Name);
}

void TempFolder::WriteAll(const std::vector<E2eFile>& files) const {
    for (const E2eFile& file : files) Write(file);
}

bool TempFolder::Exists(std::string_view name) const {
    struct stat st;
    // Looks at the name itself and does not follow a link, so a link whose target is gone still
    // counts as existing.
    return lstat(PathOf(name).c_str(), &st) == 0;
}

std::string TempFolder::Read(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

long long TempFolder::Size(std::string_view name) const {
    struct stat st;
    if (stat(PathOf(name).c_str(), &st) != 0) return -1;
    return st.st_size;
}

int TempFolder::Mode(std::string_view name) const {
    struct stat st;
    if (stat(PathOf(name).c_str(), &st) != 0) return -1;
    // Keeps the set-user, set-group and sticky bits along with the nine permission bits.
    return int(st.st_mode & 07777);
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(Path, error)) names.push_back(entry.path().filename().string());
    // The system lists a folder in no fixed order, so tests need the names sorted to compare them.
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------- code page 437

char32_t UnicodeFromCp437(unsigned char c) { return Cp437Table[c]; }

unsigned char Cp437FromUnicode(char32_t c) {
    static const std::map<char32_t, unsigned char> reverse = [] {
        std::map<char32_t, unsigned char> m;
        // Runs downwards so that the lowest code wins if a character occurs more than once. Code 0
        // is left out, so a blank comes back as 20h.
        for (int i = 255; i >= 1; --i) m[Cp437Table[i]] = (unsigned char)i;
        m[0x20] = 0x20;
        return m;
    }();
    // libvterm reports 0 for a cell that holds no character, and such a cell looks blank.
    if (c == 0) return ' ';
    auto found = reverse.find(c);
    // The question mark stands in for characters outside the table, so a stray one shows in a
    // comparison instead of vanishing.
    return found == reverse.end() ? '?' : found->second;
}

// ---------------------------------------------------------------- session

// libvterm's callbacks, with the session as their user data.
struct E2eCallbacks {
    // Called by libvterm while it is parsing output, hence from within Feed. With no terminal open
    // the answer is dropped.
    static void Output(const char* bytes, size_t count, void* user) {
        auto* session = static_cast<E2eSession*>(user);
        // The terminal's answers to the program's queries go back as input.
        if (session->Master >= 0) WriteAll(session->Master, std::string_view(bytes, count));
    }
    // Only cursor visibility is recorded. The return value 1 tells libvterm that the change was
    // handled.
    static int TermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<E2eSession*>(user)->CursorShown = value->boolean;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<E2eSession*>(user)->BellCount;
        return 1;
    }
};

// The order matters: the work folder and its files first, then the modem and the screen model, and
// the program last, so that whatever it opens or prints at its start finds the other side ready.
E2eSession::E2eSession(E2eOptions options) : Options(std::move(options)) {
    // Writing to a program that has ended then returns an error instead of killing the test
    // runner.
    signal(SIGPIPE, SIG_IGN);
    if (Options.Folder) {
        // A folder passed in outlives the session, so a later session can start on the files this
        // one left behind.
        Work = Options.Folder;
    } else {
        OwnWork = std::make_unique<TempFolder>();
        Work = OwnWork.get();
    }
    // The folder's constructor has already reported the failure; no program is started.
    if (Work->Path.empty()) return;
    for (const auto& file : Options.Files) Work->Write(file);

    // The modem stand-in: a raw pty whose slave the program opens as COM1.
    ModemMaster = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side cannot be opened until the master has granted and unlocked it.
    if (ModemMaster >= 0 && grantpt(ModemMaster) == 0 && unlockpt(ModemMaster) == 0) {
        ModemSlavePath = ptsname(ModemMaster);
        // Held open so the master never sees a hang-up between the program's opens.
        ModemSlave = open(ModemSlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw;
        if (ModemSlave >= 0 && tcgetattr(ModemSlave, &raw) == 0) {
            // Raw mode switches off echo and line-end translation, so the modem side sees exactly
            // the bytes the program sent.
            cfmakeraw(&raw);
            tcsetattr(ModemSlave, TCSANOW, &raw);
        }
        SetNonBlocking(ModemMaster);
    } else {
        ADD_FAILURE() << "cannot open the modem stand-in pty";
    }

    Terminal = vterm_new(Rows, Columns);
    vterm_set_utf8(Terminal, 1);
    vterm_output_set_callback(Terminal, &E2eCallbacks::Output, this);
    Screen = vterm_obtain_screen(Terminal);
    // Static because libvterm keeps the pointer and not a copy, so the table must outlive the
    // terminal. The callbacks left at null are skipped.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &E2eCallbacks::TermProp;
        c.bell = &E2eCallbacks::Bell;
        return c;
    }();
    vterm_screen_set_callbacks(Screen, &callbacks, this);
    // Lets the model follow a program that switches to the alternate screen, as full-screen
    // programs do; libvterm leaves this off by default.
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_reset(Screen, 1);

    std::vector<std::string> args{Options.Program};
    for (const auto& a : Options.Arguments) args.push_back(a);
    // The strings and pointer lists are built before the fork, so the child has little to do but
    // change folder and exec.
    std::vector<std::string> env = ProgramEnvironment(Devices, ModemSlavePath, Options.Environment);
    std::vector<char*> argv = PointersOf(args);
    std::vector<char*> envp = PointersOf(env);

    winsize size{};
    size.ws_row = Rows;
    size.ws_col = Columns;
    // The child gets the slave as its controlling terminal and as standard input, output and
    // error, already at the size set above.
    pid_t pid = forkpty(&Master, nullptr, nullptr, &size);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed: " << std::strerror(errno);
        return;
    }
    if (pid == 0) ExecProgram(Work->Path, argv.data(), envp.data());
    Pid = pid;
    // Kept for InputRead, which opens the program's side briefly to ask about unread keys.
    if (const char* name = ptsname(Master)) TerminalSlavePath = name;
    SetNonBlocking(Master);
}

E2eSession::~E2eSession() {
    // A program that has already been collected must not be signalled, since its process number
    // may belong to another by now. The waitpid after the kill leaves no zombie and ensures the
    // program is gone before the session's own folders are removed.
    if (Pid > 0 && !Ended) {
        kill(Pid, SIGKILL);
        int status;
        waitpid(Pid, &status, 0);
    }
    if (Master >= 0) close(Master);
    if (ModemMaster >= 0) close(ModemMaster);
    if (ModemSlave >= 0) close(ModemSlave);
    if (Terminal) vterm_free(Terminal);
}

// Zero or less stands for the session's default limit.
double E2eSession::Timeout(double seconds) const { return seconds > 0 ? seconds : Options.TimeoutSeconds; }

void E2eSession::Feed(const char* bytes, size_t count) {
    // The raw bytes are kept for more than the dump: Settle and WaitForExit compare this length to
    // tell whether the program has gone quiet.
    RawOutput.append(bytes, count);
    vterm_input_write(Terminal, bytes, count);
}

void E2eSession::DrainModem() {
    if (ModemMaster < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(ModemMaster, buffer, sizeof buffer);
        if (n <= 0) break;
        ModemReceived.append(buffer, size_t(n));
    }
}

// Waits up to waitMs for the terminal or the modem, then takes everything ready on both. With 0 it
// just collects what has already arrived.
void E2eSession::Pump(int waitMs) {
    pollfd fds[2];
    int count = 0;
    if (!MasterDone && Master >= 0) fds[count++] = {Master, POLLIN, 0};
    if (ModemMaster >= 0) fds[count++] = {ModemMaster, POLLIN, 0};
    // With nothing left to watch it still uses up the time, so the loops around it do not spin.
    if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return;
    }
    int ready = poll(fds, nfds_t(count), waitMs);
    // A timeout or an interrupted poll simply returns; the callers loop and try again.
    if (ready <= 0) return;
    // The terminal is read even if the modem caused the wake-up, which is harmless because an
    // empty terminal gives EAGAIN at once.
    if (!MasterDone && Master >= 0) {
        char buffer[8192];
        for (;;) {
            ssize_t n = read(Master, buffer, sizeof buffer);
            if (n > 0) {
                Feed(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // EIO or end of file: every holder of the terminal has closed it.
            if (n == 0 || errno != EAGAIN) MasterDone = true;
            break;
        }
    }
    DrainModem();
}

// Returns at the first quiet stretch of quietMs without terminal output, or after about 3 seconds
// if the program keeps writing.
void E2eSession::Settle(int quietMs) {
    auto start = Clock::now();
    while (SecondsSince(start) < 3) {
        size_t before = RawOutput.size();
        Pump(quietMs);
        if (RawOutput.size() == before) break;
    }
}

void E2eSession::Type(std::string_view text) {
    if (Master < 0 || Ended) {
        ADD_FAILURE() << "typing into a program that is not running";
        return;
    }
    WriteAll(Master, text);
    // Takes in what the program has already written, without waiting for its reaction; a test has
    // to wait for the text it expects.
    Pump(0);
}

// An Alt key is Esc followed by the lower-case letter, so Alt-P and Alt-p both give Esc and p.
// Unknown names give an empty string, which Press reports.
std::string E2eSession::KeySequence(std::string_view keyName) {
    for (const auto& key : KeyTable)
        if (keyName == key.Name) return key.Sequence;
    if (keyName.size() == 5 && keyName.substr(0, 4) == "Alt-") {
        char letter = keyName[4];
        if (letter >= 'A' && letter <= 'Z') return std::string("\033") + char(letter - 'A' + 'a');
        if (letter >= 'a' && letter <= 'z') return std::string("\033") + letter;
    }
    return "";
}

void E2eSession::Press(std::string_view keyName) {
    std::string sequence = KeySequence(keyName);
    if (sequence.empty()) {
        ADD_FAILURE() << "unknown key name \"" << keyName << "\"";
        return;
    }
    Type(sequence);
    // A lone Esc is only an Esc once the program has read it and waited in
    // vain for the rest of a key; what comes sooner is read as Alt.
    if (keyName == "Esc" && WaitUntil([&] { return InputRead(); }, "the program to read the Esc")) {
        // The waiting time counts from the moment the Esc was read, not from when it was sent. It
        // pumps instead of sleeping, so output keeps flowing.
        auto read = Clock::now();
        while (SecondsSince(read) < (EscapeFollowWaitMs + 300) / 1000.0) Pump(20);
    }
}

// Tells whether the program has taken all the typed bytes. Where this cannot be found out the
// answer is yes, so Press moves on to its fixed wait.
bool E2eSession::InputRead() {
    if (!Running() || TerminalSlavePath.empty()) return true;
    // The program's side of the terminal, opened for the question only: held
    // open, it would keep the terminal from hanging up at the program's end.
    int side = open(TerminalSlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (side < 0) return true;
    int unread = 0;
    // On the slave side this asks for the count of typed bytes still waiting to be read.
    bool known = ioctl(side, FIONREAD, &unread) == 0;
    close(side);
    return !known || unread == 0;
}

// Serial programs mark a port as taken by a lock file named after the last part of its path: a
// slave /dev/pts/7 gives LCK..7.
std::string E2eSession::ModemLockPath() const {
    return "/run/lock/LCK.." + ModemSlavePath.substr(ModemSlavePath.rfind('/') + 1);
}

bool E2eSession::WaitUntil(const std::function<bool()>& condition, std::string_view what, double seconds) {
    auto start = Clock::now();
    double limit = Timeout(seconds);
    for (;;) {
        Pump(0);
        if (condition()) {
            // The wanted text can arrive in the middle of a repaint, so the rest of it is taken in
            // before the test looks at other rows or types on.
            Settle(50);
            return true;
        }
        // Tested after the condition, so even a very short limit gives it one chance.
        if (SecondsSince(start) >= limit) break;
        // Both are needed: the process may end with output still unread, and the terminal may
        // close a moment before the process can be collected.
        if (MasterDone && !Running()) {
            // The program has ended: nothing will change any more.
            Pump(0);
            // The last output may have been what the caller was waiting for, so the condition is
            // asked once more before giving up.
            if (condition()) return true;
            break;
        }
        Pump(20);
    }
    ADD_FAILURE() << "timed out after " << Seconds(limit) << " waiting for " << what << "\n" << Dump();
    return false;
}

// A row of 0 or less searches the whole screen. The search goes row by row, so text that wraps
// onto the next row is not found.
bool E2eSession::WaitForText(std::string_view text, int row, double seconds) {
    std::string what = "\"" + std::string(text) + "\"" + (row > 0 ? " on row " + std::to_string(row) : "");
    return WaitUntil([&] { return row > 0 ? Row(row).find(text) != std::string::npos : ScreenHas(text); }, what,
                     seconds);
}

// Succeeds at once if the text has not appeared yet, so a caller must first wait for it to show.
bool E2eSession::WaitForTextGone(std::string_view text, int row, double seconds) {
    std::string what = "\"" + std::string(text) + "\" to go" + (row > 0 ? " from row " + std::to_string(row) : "");
    return WaitUntil([&] { return row > 0 ? Row(row).find(text) == std::string::npos : !ScreenHas(text); }, what,
                     seconds);
}

// Rows count from 1 here and from 0 in libvterm. A row off the screen gives an empty string, so a
// search in it finds nothing.
std::string E2eSession::Row(int row) const {
    std::string text;
    if (row < 1 || row > Rows) return text;
    for (int column = 0; column < Columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(Screen, VTermPos{row - 1, column}, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        if (cell.chars[0] == uint32_t(-1)) continue;   // right half of a wide character
        // One cell can hold a base character and its combining marks; a zero ends the list early.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(text, cell.chars[i]);
    }
    return text;
}

// Gives one byte for each ordinary cell, so an offset in the text is also a column. In Row a
// line-drawing character takes three bytes and shifts what follows.
std::string E2eSession::RowCp437(int row) const {
    std::string text;
    if (row < 1 || row > Rows) return text;
    for (int column = 0; column < Columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(Screen, VTermPos{row - 1, column}, &cell);
        if (cell.chars[0] == uint32_t(-1)) continue;
        text += char(Cp437FromUnicode(cell.chars[0]));
    }
    return text;
}

std::string E2eSession::ScreenText() const {
    std::string text;
    for (int row = 1; row <= Rows; ++row) text += TrimRight(Row(row)) + "\n";
    return text;
}

bool E2eSession::ScreenHas(std::string_view text) const {
    for (int row = 1; row <= Rows; ++row)
        if (Row(row).find(text) != std::string::npos) return true;
    return false;
}

namespace {

int DosColour(const VTermColor& colour, bool foreground) {
    // Default colours are not palette entries. They are read as light grey on black, the usual DOS
    // text colours.
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    // Colours beyond the first sixteen have no DOS equal and give -1, which Attribute passes on.
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= 16) return -1;
    int index = colour.indexed.idx;
    // The low three bits are reordered and the bright bit is kept: ANSI 9, bright red, gives 4 + 8
    // = 12.
    return DosFromAnsi[index & 7] + (index & 8);
}

}   // namespace

int E2eSession::Foreground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(Screen, VTermPos{row - 1, column - 1}, &cell);
    // libvterm keeps the colours unswapped and marks the cell as reversed, so the swap is made
    // here. The second argument names the side the colour came from, because the two defaults
    // differ.
    return cell.attrs.reverse ? DosColour(cell.bg, false) : DosColour(cell.fg, true);
}

int E2eSession::Background(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(Screen, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.reverse ? DosColour(cell.fg, true) : DosColour(cell.bg, false);
}

int E2eSession::Attribute(int column, int row) const {
    int fg = Foreground(column, row);
    int bg = Background(column, row);
    // Packs the pair as a DOS attribute byte: foreground 14 on background 1 gives 30. One unknown
    // colour makes the whole result -1.
    return fg < 0 || bg < 0 ? -1 : fg + 16 * bg;
}

int E2eSession::DefaultColourCells() const {
    int count = 0;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(Screen, VTermPos{row, column}, &cell);
            if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) ++count;
        }
    return count;
}

int E2eSession::CursorColumn() const {
    VTermPos pos;
    // The cursor position belongs to libvterm's state layer, not to the screen layer. It counts
    // from 0, hence the added 1.
    vterm_state_get_cursorpos(vterm_obtain_state(Terminal), &pos);
    return pos.col + 1;
}

int E2eSession::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Terminal), &pos);
    return pos.row + 1;
}

// Shows the model as last pumped and reads nothing new, so the failure message describes what the
// failed condition saw.
std::string E2eSession::Dump() const {
    std::ostringstream out;
    out << "---- screen (cursor column " << CursorColumn() << ", row " << CursorRow()
        << (CursorShown ? ", visible" : ", hidden") << ") ----\n";
    for (int row = 1; row <= Rows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d|", row);
        out << number << TrimRight(Row(row)) << "\n";
    }
    out << "---- " << RawOutput.size() << " bytes written to the terminal";
    if (Ended) out << ", exit code " << ExitCode;
    // Printed in escaped form, since modem commands contain carriage returns and may contain other
    // control bytes.
    if (!ModemReceived.empty()) out << "; modem received: " << testing::PrintToString(ModemReceived);
    out << " ----";
    return out.str();
}

// The reference stays tied to the session's buffer, which grows with later pumping; copy it to
// compare before and after.
const std::string& E2eSession::ModemBytes() {
    DrainModem();
    return ModemReceived;
}

void E2eSession::ClearModemBytes() {
    // Bytes already sent but not yet read belong to the past as well, and without this they would
    // turn up after the clearing.
    DrainModem();
    ModemReceived.clear();
}

bool E2eSession::WaitForModem(std::string_view text, double seconds) {
    return WaitUntil([&] { return ModemBytes().find(text) != std::string::npos; },
                     "the modem to receive " + testing::PrintToString(std::string(text)), seconds);
}

// Also collects the program once it has ended. The system hands out the exit status a single time,
// so it is stored here and later calls rely on Ended.
bool E2eSession::Running() {
    if (Pid <= 0 || Ended) return false;
    int status;
    pid_t done = waitpid(Pid, &status, WNOHANG);
    if (done == Pid) {
        Ended = true;
        ExitCode = ExitCodeOf(status);
        return false;
    }
    return true;
}

void E2eSession::Kill(int signal) {
    // Asking Running first keeps the signal from going to a process number that has already been
    // given back.
    if (Running()) kill(Pid, signal);
}

int E2eSession::WaitForExit(double seconds) {
    if (Pid <= 0) return -1;
    auto start = Clock::now();
    double limit = Timeout(seconds);
    // Pumping goes on during the wait, because a program whose terminal buffer is full would block
    // in a write and could not reach its end.
    while (Running()) {
        if (SecondsSince(start) >= limit) {
            kill(Pid, SIGKILL);
            int status;
            waitpid(Pid, &status, 0);
            // The status was collected by the call above, so the end is recorded by hand;
            // otherwise the destructor would try to kill and wait again.
            Ended = true;
            ExitCode = -1;
            Settle(20);
            ADD_FAILURE() << "the program did not end within " << Seconds(limit) << "; killed\n" << Dump();
            return -1;
        }
        Pump(20);
    }
    // What the program wrote before it ended (a child it left behind may hold
    // the terminal open, so stop at the first quiet moment).
    auto drainStart = Clock::now();
    while (!MasterDone && SecondsSince(drainStart) < 3) {
        size_t before = RawOutput.size();
        Pump(50);
        if (RawOutput.size() == before) break;
    }
    DrainModem();
    return ExitCode;
}

// ---------------------------------------------------------------- piped run

PipedRun RunPiped(const TempFolder& folder, const std::vector<std::string>& arguments, std::string_view input,
                  std::string program, double seconds) {
    // Input goes in through a pipe, standard output and error come back separately, and the exit
    // code is filled in when the program ends in time.
    signal(SIGPIPE, SIG_IGN);
    PipedRun result;
    std::vector<std::string> args{std::move(program)};
    for (const auto& a : arguments) args.push_back(a);
    TempFolder devices;
    std::vector<std::string> env = ProgramEnvironment(devices, "", {});
    std::vector<char*> argv = PointersOf(args);
    std::vector<char*> envp = PointersOf(env);

    int in[2], out[2], err[2];
    // Close-on-exec removes the child's spare copies. If it kept the writing end of its own input,
    // it would not see the end of that input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not inherit close-on-exec, so the three standard streams
        // survive the exec.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setsid();   // no controlling terminal: the program must not find one
        ExecProgram(folder.Path, argv.data(), envp.data());
    }
    // The child's ends are closed here too; with a writer still open in this process, the reads
    // below would not reach the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    WriteAll(in[1], input);
    // Closing the pipe is what tells the program that its input is over.
    close(in[1]);

    SetNonBlocking(out[0]);
    SetNonBlocking(err[0]);
    auto start = Clock::now();
    bool outOpen = true, errOpen = true;
    // Ends when both streams have closed or the time is up. A program that closes its output early
    // is still waited for below.
    while ((outOpen || errOpen) && SecondsSince(start) < seconds) {
        pollfd fds[2] = {{out[0], short(outOpen ? POLLIN : 0), 0}, {err[0], short(errOpen ? POLLIN : 0), 0}};
        poll(fds, 2, 50);
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            bool& open = i == 0 ? outOpen : errOpen;
            std::string& text = i == 0 ? result.Stdout : result.Stderr;
            for (;;) {
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    text.append(buffer, size_t(n));
                    continue;
                }
                // Zero bytes means the writers are gone; an error, normally just an empty pipe,
                // leaves the stream open for the next round.
                if (n == 0) open = false;
                break;
            }
        }
    }
    close(out[0]);
    close(err[0]);

    int status = 0;
    // Reading and waiting share one limit, so a program that used 4 of 10 seconds for its output
    // has 6 left to end.
    double left = std::max(0.0, seconds - SecondsSince(start));
    if (!PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, left)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the piped program did not end within " << Seconds(seconds) << "; killed";
        return result;
    }
    result.ExitCode = ExitCodeOf(status);
    return result;
}

// ---------------------------------------------------------------- key scripts

bool AnswerFirstStartQuestions(E2eSession& s, const std::vector<std::string>& answers) {
    static const char* const questions[] = {SettingsFileQuestion, AccountFileQuestion, StockFileQuestion};
    for (size_t i = 0; i < std::size(questions); ++i) {
        if (!s.WaitForText(questions[i], 24)) return false;
        // Questions without an answer of their own get a Y: with two answers given, the third
        // question is answered that way.
        s.Type(i < answers.size() ? answers[i] : "Y");
        s.Press("Enter");
    }
    return true;
}

// Expects a program that has just passed its first questions: it dismisses the title screen with a
// blank and waits for both the menu and its prompt, so the next key is not sent too early.
bool ReachMainMenu(E2eSession& s) {
    if (!s.WaitForText("K A L V A N O", 4) || !s.WaitForText("Strike any key", 25)) return false;
    s.Type(" ");
    return s.WaitForText("MAIN  MENU", 6) && s.WaitForText("Enter your selection", 24);
}

bool BackToMainMenu(E2eSession& s) {
    s.Press("F10");
    return s.WaitForText("MAIN  MENU", 6) && s.WaitForText("Enter your selection", 24);
}

bool EnterAccountScreen(E2eSession& s) {
    // F1 opens the accounts from the main menu; other screens give the key another meaning, so the
    // menu must be showing first.
    s.Press("F1");
    return s.WaitForText("ACCOUNT SCREEN:", 1);
}

bool EnterStockScreen(E2eSession& s) {
    s.Press("F3");
    return s.WaitForText("STOCK SCREEN:", 1);
}

bool PrintReportToPrinter(E2eSession& s) {
    s.Press("Alt-P");
    if (!s.WaitForText("Send data to Printer or File (P/F)? ", 11)) return false;
    // The single letter is enough here; the prompt takes it without an Enter.
    s.Type("p");
    if (!s.WaitForText("Press any key to proceed...", 13)) return false;
    s.Type(" ");
    // The prompt was seen above, so its absence now means that the program has moved on.
    return s.WaitForTextGone("Press any key to proceed...");
}

bool PrintReportToFile(E2eSession& s, std::string_view name) {
    s.Press("Alt-P");
    if (!s.WaitForText("Send data to Printer or File (P/F)? ", 11)) return false;
    s.Type("F");
    if (!s.WaitForText("Name of output file (8 letters max): ", 12)) return false;
    // The name is a typed line and needs its Enter, unlike the single-letter choice before it.
    s.Type(std::string(name) + "\r");
    return s.WaitForTextGone("Name of output file");
}

bool AnswerSetupQuestions(E2eSession& s, const SetupAnswers& answers) {
    if (!s.WaitForText("Do you want to change them? (Y/N): ", 18)) return false;
    s.Type("y");
    if (!s.WaitForText("Monochrome or Color Monitor (M/C): ")) return false;
    s.Type(answers.Monitor);
    s.Press("Enter");       // snow
    // Each bare Enter passes one question, so the count has to follow the program's order of
    // questions. One too many or too few would put the file name into the wrong field.
    s.Type("\r\r\r\r\r");   // baud, tone, init, dial speed, phone number
    s.Press("Enter");       // port
    if (!s.WaitForText("Name of Fund Account File (8 letter max): ")) return false;
    s.Type(answers.AccountFile + "\r");
    s.Type("\r\r");   // stock file, quote account
    if (!s.WaitForText("Security Code for Stock Quotes: ")) return false;
    s.Type(answers.QuoteCode + "\r");
    // Stops at the confirmation without answering it, so the caller decides whether the new values
    // are accepted.
    return s.WaitForText("Are these OK? (Y/N): ", 18);
}

bool EnterTransferScreen(E2eSession& s) {
    s.Press("F2");
    return s.WaitForText("TRANSFER SCREEN:", 1) && s.WaitForText("Point to fund to transfer FROM", 24);
}

// Expects the transfer screen as EnterTransferScreen leaves it. A purchase from the bank starts
// with F5, asks for an amount and has no step for the other fund; a transfer between funds asks
// for shares and goes through that extra step.
bool WalkThroughTransfer(E2eSession& s, const TransferWalk& walk) {
    s.Press(walk.FromBank ? "F5" : "F2");
    if (!s.WaitForText("Point to fund to transfer TO", 24)) return false;
    // Counts from where the pointer stands when the target question appears, not from the top of
    // the list.
    for (int i = 0; i < walk.DownToTarget; ++i) s.Press("Down");
    s.Press("F2");
    if (!s.WaitForText(walk.FromBank ? "Enter amount of purchase:" : "Enter the number of shares", 24)) return false;
    s.Type(walk.Amount + "\r");
    // The question depends on the kind of transfer and the amount, so the walk carries the text to
    // expect.
    if (!s.WaitForText(walk.Question, 24)) return false;
    s.Press("F3");
    if (!s.WaitForText("Call VOXA by pressing F1", 24)) return false;
    s.Press("F1");
    if (!s.WaitForText("When VOXA asks you to begin", 24)) return false;
    s.Press("F3");
    if (!walk.FromBank) {
        if (!s.WaitForText("When VOXA asks for other fund", 24)) return false;
        s.Press("F3");
    }
    if (!s.WaitForText("confirm the transaction", 24)) return false;
    s.Press("F3");
    return s.WaitForText("Transaction is complete.", 24);
}

// Reaches the terminal through the program's standard input in /proc, so it needs just the process
// number. The session's libvterm model is not resized and stays at 25 rows of 80.
bool ResizeProgramTerminal(int pid, int columns, int rows) {
    std::string terminal = "/proc/" + std::to_string(pid) + "/fd/0";
    int fd = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Setting a new size makes the kernel signal the change to the terminal's foreground programs,
    // as a resized window would.
    bool done = ioctl(fd, TIOCSWINSZ, &size) == 0;
    close(fd);
    return done;
}
