// SPDX-License-Identifier: MIT
// The session's life: the program started in a pty, the modem stand-in, the
// reading of what the program writes, the waits and the end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "support/e2e_session.h"
#include "support/program_child.h"

// libvterm's callbacks, with the session as their user data.
struct E2eCallbacks {
    static void Output(const char* bytes, size_t count, void* user) {
        auto* session = static_cast<E2eSession*>(user);
        // The terminal's answers to the program's queries go back as input.
        if (session->Master >= 0) WriteAllBytes(session->Master, std::string_view(bytes, count));
    }
    static int TermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<E2eSession*>(user)->CursorShown = value->boolean;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<E2eSession*>(user)->BellCount;
        return 1;
    }
};

E2eSession::E2eSession(E2eOptions options) : Options(std::move(options)) {
    signal(SIGPIPE, SIG_IGN);
    if (Options.Folder) {
        Work = Options.Folder;
    } else {
        OwnWork = std::make_unique<TempFolder>();
        Work = OwnWork.get();
    }
    if (Work->Path.empty()) return;
    for (const auto& file : Options.Files) Work->Write(file);

    // The modem stand-in: a raw pty whose slave the program opens as COM1.
    ModemMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (ModemMaster >= 0 && grantpt(ModemMaster) == 0 && unlockpt(ModemMaster) == 0) {
        ModemSlavePath = ptsname(ModemMaster);
        // Held open so the master never sees a hang-up between the program's opens.
        ModemSlave = open(ModemSlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw;
        if (ModemSlave >= 0 && tcgetattr(ModemSlave, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(ModemSlave, TCSANOW, &raw);
        }
        SetNonBlocking(ModemMaster);
    } else {
        ADD_FAILURE() << "cannot open the modem stand-in pty";
    }

    Terminal = vterm_new(E2eRows, E2eColumns);
    vterm_set_utf8(Terminal, 1);
    vterm_output_set_callback(Terminal, &E2eCallbacks::Output, this);
    Screen = vterm_obtain_screen(Terminal);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &E2eCallbacks::TermProp;
        c.bell = &E2eCallbacks::Bell;
        return c;
    }();
    vterm_screen_set_callbacks(Screen, &callbacks, this);
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_reset(Screen, 1);

    std::vector<std::string> args{Options.Program};
    for (const auto& a : Options.Arguments) args.push_back(a);
    std::vector<std::string> env = ProgramEnvironment(Devices, ModemSlavePath, Options.Environment);
    std::vector<char*> argv = PointersOf(args);
    std::vector<char*> envp = PointersOf(env);

    winsize size{};
    size.ws_row = E2eRows;
    size.ws_col = E2eColumns;
    pid_t pid = forkpty(&Master, nullptr, nullptr, &size);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed: " << std::strerror(errno);
        return;
    }
    if (pid == 0) ExecProgram(Work->Path, argv.data(), envp.data());
    Pid = pid;
    if (const char* name = ptsname(Master)) TerminalSlavePath = name;
    SetNonBlocking(Master);
}

E2eSession::~E2eSession() {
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

double E2eSession::Timeout(double seconds) const { return seconds > 0 ? seconds : Options.TimeoutSeconds; }

void E2eSession::Feed(const char* bytes, size_t count) {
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

void E2eSession::Pump(int waitMs) {
    pollfd fds[2];
    int count = 0;
    if (!MasterDone && Master >= 0) fds[count++] = {Master, POLLIN, 0};
    if (ModemMaster >= 0) fds[count++] = {ModemMaster, POLLIN, 0};
    if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return;
    }
    int ready = poll(fds, nfds_t(count), waitMs);
    if (ready <= 0) return;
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

void E2eSession::Settle(int quietMs) {
    auto start = Clock::now();
    while (SecondsSince(start) < 3) {
        size_t before = RawOutput.size();
        Pump(quietMs);
        if (RawOutput.size() == before) break;
    }
}

std::string E2eSession::ModemLockPath() const {
    return "/run/lock/LCK.." + ModemSlavePath.substr(ModemSlavePath.rfind('/') + 1);
}

bool E2eSession::WaitUntil(const std::function<bool()>& condition, std::string_view what, double seconds) {
    auto start = Clock::now();
    double limit = Timeout(seconds);
    for (;;) {
        Pump(0);
        if (condition()) {
            Settle(50);
            return true;
        }
        if (SecondsSince(start) >= limit) break;
        if (MasterDone && !Running()) {
            // The program has ended: nothing will change any more.
            Pump(0);
            if (condition()) return true;
            break;
        }
        Pump(20);
    }
    ADD_FAILURE() << "timed out after " << SecondsText(limit) << " waiting for " << what << "\n" << Dump();
    return false;
}

bool E2eSession::WaitForText(std::string_view text, int row, double seconds) {
    std::string what = "\"" + std::string(text) + "\"" + (row > 0 ? " on row " + std::to_string(row) : "");
    return WaitUntil([&] { return row > 0 ? Row(row).find(text) != std::string::npos : ScreenHas(text); }, what,
                     seconds);
}

bool E2eSession::WaitForTextGone(std::string_view text, int row, double seconds) {
    std::string what = "\"" + std::string(text) + "\" to go" + (row > 0 ? " from row " + std::to_string(row) : "");
    return WaitUntil([&] { return row > 0 ? Row(row).find(text) == std::string::npos : !ScreenHas(text); }, what,
                     seconds);
}

const std::string& E2eSession::ModemBytes() {
    DrainModem();
    return ModemReceived;
}

void E2eSession::ClearModemBytes() {
    DrainModem();
    ModemReceived.clear();
}

bool E2eSession::WaitForModem(std::string_view text, double seconds) {
    return WaitUntil([&] { return ModemBytes().find(text) != std::string::npos; },
                     "the modem to receive " + testing::PrintToString(std::string(text)), seconds);
}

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
    if (Running()) kill(Pid, signal);
}

int E2eSession::WaitForExit(double seconds) {
    if (Pid <= 0) return -1;
    auto start = Clock::now();
    double limit = Timeout(seconds);
    while (Running()) {
        if (SecondsSince(start) >= limit) {
            kill(Pid, SIGKILL);
            int status;
            waitpid(Pid, &status, 0);
            Ended = true;
            ExitCode = -1;
            Settle(20);
            ADD_FAILURE() << "the program did not end within " << SecondsText(limit) << "; killed\n" << Dump();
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
