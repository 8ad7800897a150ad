// SPDX-License-Identifier: MIT
#include "platform/sip_line.h"

#include "platform/clock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>

#include "platform/exit_chain.h"
#include "platform/hayes_commands.h"
#include "platform/serial_device.h"
#include "platform/terminal.h"

namespace {

// Runs baresip as a child process and lets it stand in for a modem. StartSipLine finds the program
// and an account, builds a private folder, starts the child on two pipes and sets PollSipLine as
// the key-wait task. Command bytes come in through SipLineByte, become dial or hang-up commands
// and leave as text through Tell; what baresip prints comes back through ReadOutput, is sorted by
// ReadBaresipLine and moves the call phase in Hear, which reports in a modem's words. All of it
// shares the one Line state, and a non-empty Line.Folder marks the line as running. StopSipLine
// undoes the whole start, also a half-finished one.
constexpr std::string_view LineName = "sip";

// --- the config -----------------------------------------------------------------

// Modules through which something other than this program could place calls:
// network control ports, message brokers, other keyboards and windows.
constexpr std::string_view CommandModules[] = {
    "cons", "ctrl_tcp", "ctrl_dbus", "httpd", "mqtt", "evdev", "gtk", "wincons",
};

// What the line itself drives baresip through: its standard input (stdio), its
// account (account) and its commands (menu).
struct NeededModule {
    // Name is compared with what ModuleName returns, so it has no folder and no ".so"; Line is the
    // whole config line written when the user's config lacks that module.
    std::string_view Name;
    std::string_view Line;
};
constexpr NeededModule NeededModules[] = {
    {"stdio", "module\t\t\tstdio.so"},
    {"account", "module_tmp\t\taccount.so"},
    {"menu", "module_app\t\tmenu.so"},
};

// Compared as whole words, so "module_path", which names a folder and no module, is not taken for
// one of these.
constexpr std::string_view ModuleKeys[] = {"module", "module_tmp", "module_app"};
constexpr std::string_view StatusModeKey = "statmode_default";
constexpr std::string_view StatusModeOff = "statmode_default\toff\t# the line reads this output, nobody sees it";
constexpr std::string_view ModulePathKey = "module_path";

// These are appended to an install prefix such as "/usr", hence the leading slash; the next list
// holds whole paths, tried when none of these exists under the prefix.
constexpr const char* ModuleFolders[] = {"/lib/baresip/modules", "/lib64/baresip/modules"};
constexpr const char* KnownModuleFolders[] = {"/usr/lib/baresip/modules", "/usr/local/lib/baresip/modules"};

// The carriage return counts as blank so that a config with CR LF line ends yields the same words
// as one with plain line ends.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first two words of a config line, comments left out.
struct ConfigWords {
    // Both are views into the line given to WordsOf and last no longer than its text.
    std::string_view Key;
    std::string_view Value;
};

// For "module ctrl_tcp.so # remote" the key is "module" and the value "ctrl_tcp.so". A blank line
// or one that is all comment gives two empty words, which is how HoldsAccount and LineConfig pass
// over it.
ConfigWords WordsOf(std::string_view line) {
    line = line.substr(0, line.find('#'));
    ConfigWords words;
    size_t i = 0;
    auto word = [&]() {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        return line.substr(start, i - start);
    };
    words.Key = word();
    words.Value = word();
    return words;
}

bool IsModuleKey(std::string_view key) {
    for (std::string_view k : ModuleKeys)
        if (k == key) return true;
    return false;
}

// "ctrl_tcp" of "ctrl_tcp.so" or "/usr/lib/baresip/modules/ctrl_tcp.so".
std::string_view ModuleName(std::string_view file) {
    size_t slash = file.rfind('/');
    if (slash != std::string_view::npos) file = file.substr(slash + 1);
    constexpr std::string_view Suffix = ".so";
    // The strict size test leaves a file called just ".so" as it is instead of making its name
    // empty.
    if (file.size() > Suffix.size() && file.substr(file.size() - Suffix.size()) == Suffix)
        file = file.substr(0, file.size() - Suffix.size());
    return file;
}

bool TakesCommands(std::string_view module) {
    for (std::string_view m : CommandModules)
        if (m == module) return true;
    return false;
}

// --- files ----------------------------------------------------------------------

bool ReadSmallFile(const std::string& path, std::string& text) {
    // False means the file could not be opened. An empty file is true with empty text, so callers
    // must judge the content themselves, as StartSipLine does with HoldsAccount.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > (1u << 20)) break;   // no config is this long
    }
    close(fd);
    return true;
}

bool WritePrivateFile(const std::string& path, std::string_view text) {
    // O_EXCL makes this fail when the name already exists, a link included, so nothing is ever
    // overwritten; the file is readable by its owner alone from the moment it exists.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // A short write counts as failure, and so does an error that shows up at the close, so the
    // caller never starts baresip on half a config.
    return close(fd) == 0 && done == text.size();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty PATH entry, as in "/usr/bin::/bin", is skipped; the current folder is not
        // searched in its place.
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// The modules beside the program: PREFIX/lib/baresip/modules for PREFIX/bin/baresip.
std::string ModuleFolderOf(const std::string& baresip) {
    // Links are resolved first, so a baresip linked from another folder is traced to where it is
    // installed. "/usr/bin/baresip" then loses two parts and leaves the prefix "/usr". The result
    // of realpath is ours to free, and freeing null does nothing.
    char* real = realpath(baresip.c_str(), nullptr);
    std::string program = real ? real : baresip;
    std::free(real);
    std::string prefix = program.substr(0, program.rfind('/'));
    prefix = prefix.substr(0, prefix.rfind('/'));
    for (const char* folder : ModuleFolders)
        if (IsFolder(prefix + folder)) return prefix + folder;
    for (const char* folder : KnownModuleFolders)
        if (IsFolder(folder)) return folder;
    return "";
}

std::string UserFolder() {
    const char* chosen = std::getenv("KALVANO_SIP_HOME");
    if (chosen && *chosen) return chosen;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.baresip";
}

std::string AbsolutePath(const std::string& path) {
    // The path becomes the target of a link inside the private folder, where a relative target
    // would be looked up from that folder. A path that cannot be resolved is returned unchanged.
    char* real = realpath(path.c_str(), nullptr);
    std::string absolute = real ? real : path;
    std::free(real);
    return absolute;
}

std::string PrivateFolderTemplate() {
    // The first of these that is set and can be written to is used, otherwise /tmp. The six X at
    // the end are what mkdtemp replaces to make the name unique.
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        if (folder && *folder && access(folder, W_OK | X_OK) == 0) return std::string(folder) + "/kalvano-sip-XXXXXX";
    }
    return "/tmp/kalvano-sip-XXXXXX";
}

// --- the running line -------------------------------------------------------------

constexpr int QuitWaitMs = 2000;   // baresip ends its call and quits in far less
constexpr int TermWaitMs = 1000;
constexpr int BusyPollMs = 10;   // while keys are to go out
constexpr int IdlePollMs = 50;
// With gulps of 2048 bytes one ReadOutput takes at most 32 KiB, so a talkative baresip cannot hold
// up the key wait; the rest stays in the pipe for the next poll.
constexpr int OutputGulps = 16;
constexpr size_t LongestOutputLine = 4096;
// Sent by SendDueKeys to end the tone of the key sent before it.
constexpr char KeyRelease = 0x04;
// The start of a closing reason that EndOfCallWords turns into NO ANSWER, provided the far end had
// rung.
constexpr std::string_view TimedOut = "Connection timed out";   // baresip's key-release code on its standard input

// A call moves from left to right and may skip Ringing. Dialing means the command was sent,
// Calling that baresip said it is connecting. EndCall leads back to Idle from each of them.
enum class CallPhase { Idle, Dialing, Calling, Ringing, Connected };

struct QueuedKey {
    char Key;
    int ToneMilliseconds;
};

struct SipLineState {
    // Set to -1 as soon as the child has been reaped, since the system may give the number to
    // another process, which a later kill would then hit.
    pid_t Child = -1;
    int Input = -1;    // baresip's standard input
    int Output = -1;   // its standard output and error
    int Log = -1;
    std::string Folder;
    std::string Partial;   // the output line read so far
    bool Dead = false;     // baresip has ended on its own
    bool RegisterFailed = false;
    CallPhase Phase = CallPhase::Idle;
    CommandReader Reader;
    std::deque<QueuedKey> Keys;
    // Both times are on the clock of NowMs. NextKeyAt is the earliest moment for the next queued
    // key, and ReleaseAt counts only while KeyDown is true.
    long long NextKeyAt = 0;   // ms
    long long ReleaseAt = 0;   // while a key is held down
    bool KeyDown = false;
};

SipLineState Line;

long long NowMs() { return MonotonicMs(); }

void SleepMs(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep writes the time left back into t, so a signal in between neither shortens the
    // pause nor starts it afresh.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void WriteAll(int fd, const char* bytes, size_t length) { WriteWhole(fd, bytes, length); }

// A baresip that has gone away closes the pipe: that is news for the poll, not
// a signal that ends the program. A full pipe drops the command, never blocks.
void Tell(std::string_view command) {
    if (Line.Input < 0) return;
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    WriteAll(Line.Input, command.data(), command.size());
    sigaction(SIGPIPE, &previous, nullptr);
}

void Report(const char* words) { ReportLineProgress(words); }

// Null words end the call silently, for a hang-up the program asked for itself and for the reset
// at the start. The queue is emptied so that keys meant for this call are not sent into the next.
void EndCall(const char* words) {
    Line.Phase = CallPhase::Idle;
    Line.Keys.clear();
    Line.KeyDown = false;
    if (words) Report(words);
}

// Each piece of news counts only in the phases where it can belong to the present call. After a
// hang-up and a new dial the phase is Dialing, so a late "session closed" of the old call is
// ignored until baresip says it is connecting.
void Hear(std::string_view text) {
    BaresipSays says = ReadBaresipLine(text);
    CallPhase phase = Line.Phase;
    bool calling = phase == CallPhase::Calling || phase == CallPhase::Ringing;
    switch (says.News) {
        case LineNews::Connecting:
            if (phase == CallPhase::Dialing) Line.Phase = CallPhase::Calling;
            break;
        case LineNews::Ringing:
            if (phase == CallPhase::Calling) {
                Line.Phase = CallPhase::Ringing;
                Report("RINGING");
            }
            break;
        case LineNews::Established:
            if (calling) {
                Line.Phase = CallPhase::Connected;
                // Keys queued while the call was being set up become due now; PollSipLine sends
                // the first in the same round.
                Line.NextKeyAt = NowMs();
                Report("CONNECT");
            }
            break;
        case LineNews::Closed:
            // Lines of a call that ended before the last dial are not this call's.
            if (calling || phase == CallPhase::Connected)
                EndCall(EndOfCallWords(says.Reason, phase == CallPhase::Connected, phase == CallPhase::Ringing));
            break;
        case LineNews::DialFailed:
            if (phase == CallPhase::Dialing) EndCall("NO CARRIER");
            break;
        case LineNews::RegisterFailed:
            Line.RegisterFailed = true;
            // During a call a failed registration is only remembered, so the call goes on; the
            // next Dial from Idle then answers NO DIALTONE, unless a registration has succeeded
            // since.
            if (phase == CallPhase::Idle) Report("NO DIALTONE");
            break;
        case LineNews::Registered: Line.RegisterFailed = false; break;
        case LineNews::Ready:
        case LineNews::Nothing: break;
    }
}

// Copies what baresip said to its log; with hear, reads it line by line too.
void ReadOutput(bool hear) {
    if (Line.Output < 0) return;
    char gulp[2048];
    for (int i = 0; i < OutputGulps; ++i) {
        ssize_t n = read(Line.Output, gulp, sizeof gulp);
        if (n < 0 && errno == EINTR) continue;
        // Covers an empty pipe, which is not waited for because the descriptor is non-blocking, as
        // well as its end and an error.
        if (n <= 0) return;
        if (Line.Log >= 0) WriteAll(Line.Log, gulp, static_cast<size_t>(n));
        if (!hear) continue;
        for (ssize_t k = 0; k < n; ++k) {
            char c = gulp[k];
            if (c == '\n' || c == '\r') {
                // Either character ends a line, so CR LF gives an empty second line, which is
                // skipped.
                if (!Line.Partial.empty()) Hear(Line.Partial);
                Line.Partial.clear();
            } else if (Line.Partial.size() < LongestOutputLine) {
                Line.Partial += c;
            }
        }
    }
}

void CloseDescriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool ChildEnded(int waitMs) {
    for (long long until = NowMs() + waitMs;;) {
        // The pipe must be emptied while waiting: a baresip blocked on writing to a full pipe
        // could not finish quitting. The text goes to the log but is not heard, so no call news is
        // reported during the closing.
        ReadOutput(false);
        pid_t done = waitpid(Line.Child, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended. With a wait
        // of 0 the child is still checked once.
        if (done == Line.Child || (done < 0 && errno == ECHILD)) return true;
        if (NowMs() >= until) return false;
        SleepMs(BusyPollMs);
    }
}

void NoticeDeath() {
    if (Line.Child < 0 || waitpid(Line.Child, nullptr, WNOHANG) != Line.Child) return;
    Line.Child = -1;
    Line.Dead = true;
    CloseDescriptor(Line.Input);
    // Without a call the death is told as a dead line, with one as a lost call. Line.Dead makes
    // later dials answer NO DIALTONE.
    EndCall(Line.Phase == CallPhase::Idle ? "NO DIALTONE" : "NO CARRIER");
}

// With the directory's own system calls: this may run inside a signal handler.
void RemoveFolder(const std::string& folder) {
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char entries[4096];
        for (;;) {
            long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name
                unsigned short length;
                std::memcpy(&length, entries + at + 16, sizeof length);
                const char* name = entries + at + 19;
                // unlinkat removes the accounts link itself and not the user's file behind it. An
                // entry that is a folder fails the first call and is then removed as a folder,
                // which works only when it is empty.
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(dir, name, 0) != 0)
                    unlinkat(dir, name, AT_REMOVEDIR);
                // Records differ in length, so each one's own length leads to the next; n is the
                // end of what this call filled in.
                at += length;
            }
        }
        close(dir);
    }
    rmdir(folder.c_str());
}

// Sends at most one queued key per call. With a tone of 100 ms a key sent at 0 is released at 100
// and the next may go at 200, or as soon after as the poll comes round. Until the call is
// connected the keys stay queued.
void SendDueKeys() {
    if (Line.Phase != CallPhase::Connected) return;
    long long now = NowMs();
    if (Line.KeyDown) {
        if (now < Line.ReleaseAt) return;
        Tell(std::string_view(&KeyRelease, 1));
        Line.KeyDown = false;
    }
    if (Line.Keys.empty() || now < Line.NextKeyAt) return;
    QueuedKey key = Line.Keys.front();
    Line.Keys.pop_front();
    if (key.Key == ',') {
        Line.NextKeyAt = now + CommaMilliseconds;
    } else if (key.Key >= 'A' && key.Key <= 'D') {
        // Taken as commands when typed alone: sent whole, as a code.
        char command[] = "/sndcode X\n";
        command[9] = key.Key;
        Tell(command);
        // The code needs no release, so KeyDown stays false; the gap to the next key is the same
        // as for a held one.
        Line.NextKeyAt = now + 2 * key.ToneMilliseconds;
    } else {
        Tell(std::string_view(&key.Key, 1));
        Line.KeyDown = true;
        Line.ReleaseAt = now + key.ToneMilliseconds;
        Line.NextKeyAt = now + 2 * key.ToneMilliseconds;
    }
}

void QueueKeys(std::string_view keys, int toneMilliseconds) {
    for (char key : keys) Line.Keys.push_back({key, toneMilliseconds});
}

void Dial(const CommandLine& command) {
    // Once a call is under way, even if not yet answered, a dial command means more touch tones
    // and not a new call.
    if (Line.Phase != CallPhase::Idle) {
        QueueKeys(SoundingKeys(command.DialText), command.ToneMilliseconds);
        return;
    }
    if (Line.Dead || Line.RegisterFailed) {
        Report("NO DIALTONE");
        return;
    }
    SipDial dial = SplitDialText(command.DialText);
    if (dial.Address.empty()) return;
    Tell("/dial " + dial.Address + "\n");
    Line.Phase = CallPhase::Dialing;
    QueueKeys(dial.Keys, command.ToneMilliseconds);
}

void HangUp() {
    if (Line.Phase == CallPhase::Idle) return;
    Tell("/hangup\n");
    // The phase is Idle at once, without waiting for baresip, so its closing lines for this call
    // arrive in Idle and report nothing.
    EndCall(nullptr);
}

[[noreturn]] void RunBaresip(const char* program, const char* folder, int input, int output, pid_t parent) {
    // Ended with the program, however it ends; and off its terminal's signals.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal would ever come; a changed
    // parent id shows that case.
    if (getppid() != parent) _exit(1);
    setsid();
    // The copies made by dup2 do not carry the close-on-exec flag, so they survive execv, while
    // closefrom drops the originals and whatever else was inherited.
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    closefrom(3);
    // Ignored signals and the signal mask pass through execv, so both are put back; otherwise
    // baresip might not react to the SIGTERM of StopSipLine or of the parent's death.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char option[] = "-f";
    char* arguments[] = {const_cast<char*>(program), option, const_cast<char*>(folder), nullptr};
    execv(program, arguments);
    // _exit skips the exit handlers copied from the parent, which are the parent's to run.
    // NoticeDeath later sees the child as ended.
    _exit(127);
}

bool Spawn(const std::string& program) {
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    // Taken before the fork, because the child compares it with getppid to learn whether its
    // parent still lives.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) RunBaresip(program.c_str(), Line.Folder.c_str(), input[0], output[1], parent);
    // The child's ends are closed here so that its death shows: writing to input then fails, and
    // reading output reaches its end.
    close(input[0]);
    close(output[1]);
    if (child < 0) {
        close(input[1]);
        close(output[0]);
        return false;
    }
    // Set on this program's ends alone. The other end of a pipe has flags of its own, so baresip
    // still reads and writes in blocking mode.
    fcntl(input[1], F_SETFL, O_NONBLOCK);
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    Line.Child = child;
    Line.Input = input[1];
    Line.Output = output[0];
    return true;
}

void Refuse(int port, const std::string& cause) {
    NoteAtExit("kalvano: COM" + std::to_string(port) + " is a SIP line, but " + cause);
}

// The private folder with the user's accounts linked and the line's config.
bool PreparePrivateFolder(const std::string& userFolder, const std::string& modulePath) {
    std::string pattern = PrivateFolderTemplate();
    if (!mkdtemp(pattern.data())) return false;   // made 0700
    // Noted as soon as the folder exists, so that StopSipLine can remove it when a later step
    // fails.
    Line.Folder = pattern;
    std::string userConfig;
    std::string config = ReadSmallFile(userFolder + "/config", userConfig)
                             ? LineConfig(userConfig, modulePath)
                             : MinimalLineConfig(modulePath, IsFolder(modulePath) &&
                                                                 access((modulePath + "/opus.so").c_str(), R_OK) == 0);
    std::string accounts = AbsolutePath(userFolder + "/accounts");
    return symlink(accounts.c_str(), (Line.Folder + "/accounts").c_str()) == 0 &&
           WritePrivateFile(Line.Folder + "/config", config);
}

}   // namespace

bool IsSipLineName(std::string_view deviceName) { return deviceName == LineName; }

bool StartSipLine(int port) {
    // There is one Line for the whole program, so a line still running is closed first.
    StopSipLine();
    std::string program = FindOnPath("baresip");
    if (program.empty()) {
        Refuse(port, "baresip is not installed (Debian package baresip-core)");
        return false;
    }
    std::string userFolder = UserFolder();
    std::string accounts;
    if (!ReadSmallFile(userFolder + "/accounts", accounts) || !HoldsAccount(accounts)) {
        Refuse(port, "there is no account in " + userFolder + "/accounts (see kalvano(1))");
        return false;
    }
    if (!PreparePrivateFolder(userFolder, ModuleFolderOf(program))) {
        Refuse(port, "no private folder could be made for baresip");
        StopSipLine();
        return false;
    }
    // A log that cannot be opened leaves -1, and ReadOutput then skips it; the line works without.
    Line.Log =
        open((Line.Folder + "/baresip.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    ResetCommandReader(Line.Reader);
    Line.Dead = false;
    Line.RegisterFailed = false;
    Line.Partial.clear();
    EndCall(nullptr);
    if (!Spawn(program)) Line.Dead = true;   // it tells NO DIALTONE when dialled
    SetKeyWaitTask(PollSipLine);
    return true;
}

void StopSipLine() {
    if (Line.Folder.empty()) return;
    // Taken off first, so that no poll runs on a line that is being torn down.
    SetKeyWaitTask(nullptr);
    if (Line.Child > 0) {
        Tell("/quit\n");   // ends the call the way the far end is told of it
        // From gentle to hard: up to 2 s after the quit command, 1 s more after SIGTERM, then
        // SIGKILL, which cannot be caught, so the last wait may block. A baresip that heeds
        // neither costs about 3 s.
        if (!ChildEnded(QuitWaitMs)) {
            kill(Line.Child, SIGTERM);
            if (!ChildEnded(TermWaitMs)) {
                kill(Line.Child, SIGKILL);
                waitpid(Line.Child, nullptr, 0);
            }
        }
    }
    Line.Child = -1;
    CloseDescriptor(Line.Input);
    CloseDescriptor(Line.Output);
    CloseDescriptor(Line.Log);
    RemoveFolder(Line.Folder);
    // Clearing the name marks the line as closed and makes a second StopSipLine return at once.
    Line.Folder.clear();
    Line.Phase = CallPhase::Idle;
}

bool SipLineRunning() { return !Line.Folder.empty(); }

void SipLineByte(uint8_t b) {
    CommandLine command;
    if (!SipLineRunning() || !ReadCommandLineByte(Line.Reader, b, command)) return;
    // Hanging up goes first: when one command line holds both, the number is dialled as a new call
    // and not sent as keys into the old one.
    if (command.HangUp) HangUp();
    if (command.Dial) Dial(command);
    SendDueKeys();   // the first key at once, not at the next rest's end
}

int PollSipLine() {
    if (!SipLineRunning()) return IdlePollMs;
    // Output is read before the death is noticed, so a closing reason baresip printed just before
    // it ended is reported rather than the plain NO CARRIER.
    ReadOutput(true);
    NoticeDeath();
    SendDueKeys();
    bool busy = Line.KeyDown || (!Line.Keys.empty() && Line.Phase == CallPhase::Connected);
    return busy ? BusyPollMs : IdlePollMs;
}

int SipLineChild() { return Line.Child; }

const std::string& SipLineFolder() { return Line.Folder; }

std::string LineConfig(std::string_view userConfig, const std::string& modulePath) {
    std::string out;
    bool present[std::size(NeededModules)] = {};
    bool hasModulePath = false;
    while (!userConfig.empty()) {
        size_t end = userConfig.find('\n');
        std::string_view line = userConfig.substr(0, end);
        userConfig = end == std::string_view::npos ? std::string_view() : userConfig.substr(end + 1);
        ConfigWords words = WordsOf(line);
        if (IsModuleKey(words.Key)) {
            std::string_view module = ModuleName(words.Value);
            if (TakesCommands(module)) {
                out += "#(left out: it takes commands from outside) ";
                out += line;
                out += '\n';
                continue;
            }
            for (size_t i = 0; i < std::size(NeededModules); ++i)
                if (module == NeededModules[i].Name) present[i] = true;
        }
        // The user's own setting is dropped and the line's is added at the end, so the result
        // holds exactly one.
        if (words.Key == StatusModeKey) continue;
        if (words.Key == ModulePathKey) hasModulePath = true;
        out += line;
        out += '\n';
    }
    out += "\n# What the telephone line needs\n";
    // A module_path of the user's own is kept; the one found beside the program is added only when
    // theirs is missing.
    if (!hasModulePath && !modulePath.empty()) out += std::string(ModulePathKey) + "\t\t" + modulePath + "\n";
    for (size_t i = 0; i < std::size(NeededModules); ++i)
        if (!present[i]) out += std::string(NeededModules[i].Line) + "\n";
    out += std::string(StatusModeOff) + "\n";
    return out;
}

std::string MinimalLineConfig(const std::string& modulePath, bool withOpus) {
    std::string config = "# The telephone line's config, for a user without one of their own\n";
    if (!modulePath.empty()) config += std::string(ModulePathKey) + "\t\t" + modulePath + "\n";
    config +=
        "module\t\t\tstdio.so\n"
        "module\t\t\tg711.so\n";
    if (withOpus) config += "module\t\t\topus.so\n";
    config +=
        "module\t\t\talsa.so\n"
        "module_tmp\t\taccount.so\n"
        "module_app\t\tmenu.so\n"
        "audio_player\t\talsa,default\n"
        "audio_source\t\talsa,default\n"
        "audio_alert\t\talsa,default\n";
    config += std::string(StatusModeOff) + "\n";
    return config;
}

// Looks for any line with a word outside a comment. Whether that line is a valid account is not
// checked.
bool HoldsAccount(std::string_view accounts) {
    while (!accounts.empty()) {
        size_t end = accounts.find('\n');
        ConfigWords words = WordsOf(accounts.substr(0, end));
        if (!words.Key.empty()) return true;
        accounts = end == std::string_view::npos ? std::string_view() : accounts.substr(end + 1);
    }
    return false;
}

SipDial SplitDialText(std::string_view dialText) {
    SipDial dial;
    size_t comma = dialText.find(',');
    std::string_view number = dialText.substr(0, comma);
    // The comma is passed on with the keys, so the pause it stands for comes before the first of
    // them.
    if (comma != std::string_view::npos) dial.Keys = SoundingKeys(dialText.substr(comma));
    // The program's tone or pulse modifier stands before the number.
    if (!number.empty() && (number[0] == 'T' || number[0] == 't' || number[0] == 'P' || number[0] == 'p'))
        number.remove_prefix(1);
    // Looked up after the modifier is gone, so its position fits the loop. "T(12) 3-4" becomes
    // "1234", while in "12-3@my-host" the dash after the "@" stays, since host names may hold
    // dashes.
    size_t at = number.find('@');
    for (size_t i = 0; i < number.size(); ++i) {
        char c = number[i];
        bool inUser = at == std::string_view::npos || i < at;
        // Dropping control characters, line ends among them, keeps the address within the single
        // "/dial" line that Dial writes.
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) continue;
        if (inUser && (c == '-' || c == '(' || c == ')')) continue;
        dial.Address += c;
    }
    return dial;
}

BaresipSays ReadBaresipLine(std::string_view line) {
    // Warnings come in colour: the escape sequences go first.
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\x1b') {
            plain += line[i];
            continue;
        }
        // The bracket lies in the range that ends a sequence, so it is stepped over first. In
        // "\x1b[31mwarning" the loop then passes "31", the last step lands on "m", and copying
        // resumes at "warning".
        if (i + 1 < line.size() && line[i + 1] == '[') ++i;
        while (i + 1 < line.size() && !(line[i + 1] >= '@' && line[i + 1] <= '~')) ++i;
        ++i;
    }
    std::string_view text = plain;
    if (!text.empty() && text[0] == '/') return {LineNews::Nothing, ""};   // the echo of a command sent
    struct Pattern {
        std::string_view Text;
        LineNews News;
        bool AtStart;
    };
    static constexpr Pattern Patterns[] = {
        {"baresip is ready.", LineNews::Ready, true},
        {"call: connecting to ", LineNews::Connecting, true},
        {"call: SIP Progress: 18", LineNews::Ringing, true},
        {": Call established: ", LineNews::Established, false},
        {": session closed: ", LineNews::Closed, false},
        {"ua_connect failed", LineNews::DialFailed, false},
        {"registered successfully", LineNews::Registered, false},
    };
    // The first entry that fits wins. "SIP Progress: 18" is cut short on purpose, so 180 and 183
    // both count as ringing.
    for (const Pattern& p : Patterns) {
        size_t found = text.find(p.Text);
        if (found == std::string_view::npos || (p.AtStart && found != 0)) continue;
        BaresipSays says{p.News, ""};
        // From "...: session closed: 486 Busy Here" this keeps "486 Busy Here", the form whose
        // first digits EndOfCallWords compares.
        if (p.News == LineNews::Closed) says.Reason = std::string(text.substr(found + p.Text.size()));
        return says;
    }
    if (text.find(": Call with ") != std::string_view::npos && text.find(" terminated") != std::string_view::npos)
        return {LineNews::Closed, ""};
    if (text.substr(0, 5) == "reg: ") {
        // "reg: AOR: 200 OK" or "reg: AOR: 403 Forbidden", "reg: AOR: Connection timed out"
        size_t colon = text.find(": ", 5);
        std::string_view status = colon == std::string_view::npos ? text : text.substr(colon + 2);
        bool accepted = !status.empty() && status[0] == '2' && status.size() >= 3;
        return {accepted ? LineNews::Registered : LineNews::RegisterFailed, std::string(status)};
    }
    return {LineNews::Nothing, ""};
}

// Returns fixed strings that nobody frees. "486 Busy Here" on an unanswered call gives BUSY, but
// an answered call ends in NO CARRIER whatever the reason says.
const char* EndOfCallWords(std::string_view reason, bool wasAnswered, bool wasRinging) {
    if (wasAnswered) return "NO CARRIER";
    struct Ending {
        std::string_view Start;
        const char* Words;
    };
    static constexpr Ending Endings[] = {
        {"486", "BUSY"}, {"600", "BUSY"}, {"603", "BUSY"}, {"408", "NO ANSWER"}, {"480", "NO ANSWER"},
    };
    for (const Ending& e : Endings)
        if (reason.substr(0, e.Start.size()) == e.Start) return e.Words;
    // Rung and never answered: the caller's own time limit ran out.
    if (wasRinging && reason.substr(0, TimedOut.size()) == TimedOut) return "NO ANSWER";
    return "NO CARRIER";
}
