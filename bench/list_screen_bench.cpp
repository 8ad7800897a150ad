// SPDX-License-Identifier: MIT
// Bytes the program writes to its terminal on the account screen: one marker
// move, one page turn and one full repaint (entering the screen from the menu),
// the real binary in an 80 x 25 pty with TERM=xterm-256color. Beside them a
// bare ncurses program that changes the same four cells a marker move changes.
// Goals: a marker move no dearer than the bare program, a page turn no dearer
// than a full repaint. The figure is the "bytes" counter; times are only the
// waits for the output to settle.
#include <benchmark/benchmark.h>

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "core/date.h"

namespace {

constexpr int QuietMs = 150;   // the output of one key is over after this much silence

const char* const KeyDown = "\x1BOB";
const char* const KeyUp = "\x1BOA";
const char* const KeyPgDn = "\x1B[6~";
const char* const KeyPgUp = "\x1B[5~";
const char* const KeyF1 = "\x1BOP";
const char* const KeyF10 = "\x1B[21~";

template <typename Record>
void AppendBytes(std::string& bytes, const Record& record) {
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two full pages of accounts whose rows differ, so a page turn redraws them.
void PrepareFolder(const std::string& folder) {
    const char* const names[] = {"Income Fund", "Growth Fund", "Bond Index", "Overseas", "Small Cap Value"};
    SetDefaultSettings();
    Settings.MonitorType = 1;
    Today = {2026, 12, 21};
    ClearListTable(ListKind::Accounts);
    ClearListTable(ListKind::Stocks);
    for (int i = 1; i <= 40; ++i) {
        FundAccount& a = Accounts[i];
        Assign(a.FundNumber, std::to_string(100 + i * 7));
        Assign(a.Description, names[i % 5]);
        Assign(a.AccountNumber, std::to_string(7305516 + i * 1337));
        Assign(a.SecurityCode, "4321");
        a.Shares = Real48FromDouble(10.0 * i + 0.5);
        a.Price = Real48FromDouble(12.25 + i);
        a.Value = a.Shares * a.Price;
    }
    std::string settings, accounts, stocks;
    AppendBytes(settings, Settings);
    for (int slot = 1; slot <= TableSlots; ++slot) {
        AppendBytes(accounts, Accounts[slot]);
        AppendBytes(stocks, Stocks[slot]);
    }
    WriteFile(folder + "/kv53.cnf", settings);
    WriteFile(folder + "/MAIN.ACT", accounts);
    WriteFile(folder + "/STOCKS.STK", stocks);
    WriteFile(folder + "/kv53.nms", ReadFile(std::string(KALVANO_SOURCE_DIR) + "/data/kv53.nms"));
}

// A child on a fresh 80 x 25 pty; the parent reads what it writes.
struct PtyChild {
    int Master = -1;
    pid_t Pid = -1;

    template <typename Body>
    bool Start(Body body) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        Pid = forkpty(&Master, nullptr, nullptr, &size);
        if (Pid == 0) {
            body();
            _exit(127);
        }
        return Pid > 0;
    }

    // Bytes written until the child has been quiet for QuietMs.
    size_t Drain() {
        size_t total = 0;
        char buffer[4096];
        for (;;) {
            pollfd p{Master, POLLIN, 0};
            if (poll(&p, 1, QuietMs) <= 0) return total;
            ssize_t n = read(Master, buffer, sizeof buffer);
            if (n <= 0) return total;
            total += static_cast<size_t>(n);
        }
    }

    size_t BytesFor(const char* keys) {
        Drain();
        if (write(Master, keys, std::char_traits<char>::length(keys)) < 0) return 0;
        return Drain();
    }

    ~PtyChild() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        if (Master >= 0) close(Master);
    }
};

// The real program on the account screen, its modem on a pty of its own.
struct ProgramOnAccountScreen {
    std::string Folder;
    int ModemMaster = -1;
    PtyChild Child;

    bool Open() {
        char pattern[] = "/tmp/kalvano-bench-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        Folder = pattern;
        PrepareFolder(Folder);
        ModemMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (ModemMaster < 0 || grantpt(ModemMaster) != 0 || unlockpt(ModemMaster) != 0) return false;
        std::string modem = ptsname(ModemMaster);
        std::string missing = Folder + "/no-such-device";
        bool started = Child.Start([&] {
            if (chdir(Folder.c_str()) != 0) return;
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("KALVANO_COM1", modem.c_str(), 1);
            for (const char* name : {"KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"}) setenv(name, missing.c_str(), 1);
            setenv("KALVANO_LPT1", (Folder + "/printer.out").c_str(), 1);
            execl(KALVANO_BINARY, KALVANO_BINARY, static_cast<char*>(nullptr));
        });
        if (!started) return false;
        Child.Drain();         // the title screen
        Child.BytesFor(" ");   // the menu
        TakeModemBytes();
        return Child.BytesFor(KeyF1) > 0;
    }

    void TakeModemBytes() {
        char buffer[512];
        while (read(ModemMaster, buffer, sizeof buffer) > 0) {
        }
    }

    ~ProgramOnAccountScreen() {
        if (ModemMaster >= 0) close(ModemMaster);
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
};

// Alternates the two keys, one measured key per iteration.
void MeasureKeys(benchmark::State& state, const char* forth, const char* back) {
    ProgramOnAccountScreen program;
    if (!program.Open()) {
        state.SkipWithError("the program did not start in a pty");
        return;
    }
    size_t total = 0;
    bool forward = true;
    for (auto _ : state) {
        total += program.Child.BytesFor(forward ? forth : back);
        program.TakeModemBytes();
        forward = !forward;
    }
    state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

void BM_AccountScreenMarkerMove(benchmark::State& state) {
    MeasureKeys(state, KeyDown, KeyUp);
    state.SetLabel("goal: no more than the bare ncurses program");
}
BENCHMARK(BM_AccountScreenMarkerMove)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_AccountScreenPageTurn(benchmark::State& state) {
    MeasureKeys(state, KeyPgDn, KeyPgUp);
    state.SetLabel("goal: no more than a full repaint");
}
BENCHMARK(BM_AccountScreenPageTurn)->Iterations(10)->Unit(benchmark::kMillisecond);

// F10 back to the menu (not counted), then F1 paints the whole account screen.
void BM_AccountScreenFullRepaint(benchmark::State& state) {
    ProgramOnAccountScreen program;
    if (!program.Open()) {
        state.SkipWithError("the program did not start in a pty");
        return;
    }
    size_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.Child.BytesFor(KeyF10);
        program.TakeModemBytes();
        state.ResumeTiming();
        total += program.Child.BytesFor(KeyF1);
        program.TakeModemBytes();
    }
    state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AccountScreenFullRepaint)->Iterations(5)->Unit(benchmark::kMillisecond);

// The bare program: two item numbers in the list's colours (yellow on blue,
// black on magenta); each key it reads swaps which of them is highlighted.
[[noreturn]] void BareMarkerProgram() {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
    init_pair(1, 11, 4);
    init_pair(2, 0, 5);
    bkgd(COLOR_PAIR(1));
    clear();
    bool first = true;
    for (;;) {
        attrset(COLOR_PAIR(first ? 2 : 1));
        mvaddstr(3, 0, " 1");
        attrset(COLOR_PAIR(first ? 1 : 2));
        mvaddstr(4, 0, " 2");
        refresh();
        if (getch() == 'q') break;
        first = !first;
    }
    endwin();
    _exit(0);
}

void BM_BareNcursesFourCells(benchmark::State& state) {
    PtyChild child;
    if (!child.Start(BareMarkerProgram)) {
        state.SkipWithError("no pty");
        return;
    }
    child.Drain();
    size_t total = 0;
    for (auto _ : state) total += child.BytesFor("x");
    child.BytesFor("q");
    state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.SetLabel("the same four cells as a marker move");
}
BENCHMARK(BM_BareNcursesFourCells)->Iterations(10)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
