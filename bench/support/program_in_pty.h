// SPDX-License-Identifier: MIT
// The real program, or any other, on a fresh 80 x 25 pty of its own: what the
// terminal benchmarks share. The program works in a folder of its own with
// two pages of accounts, its modem on a second pty.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/date.h"
#include "portfolio/list_records.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"

namespace bench {

inline const char* const KeyDown = "\x1BOB";
inline const char* const KeyUp = "\x1BOA";
inline const char* const KeyRight = "\x1BOC";
inline const char* const KeyPgDn = "\x1B[6~";
inline const char* const KeyPgUp = "\x1B[5~";
inline const char* const KeyF1 = "\x1BOP";
inline const char* const KeyF10 = "\x1B[21~";

// The program under measure: the one built beside the benchmark, or the one
// KALVANO_BENCH_PROGRAM names (an older build, to compare).
inline const char* ProgramPath() {
    const char* other = getenv("KALVANO_BENCH_PROGRAM");
    return (other != nullptr && *other != '\0') ? other : KALVANO_BINARY;
}

// In a forked child: the binary, or the binary under strace writing its reads
// and writes to the file trace names (with the path of each descriptor).
inline void ExecTraced(const char* binary, const char* trace) {
    if (trace == nullptr) {
        execl(binary, binary, static_cast<char*>(nullptr));
        return;
    }
    execlp("strace", "strace", "-qq", "-y", "-e", "trace=read,write", "-e", "status=successful", "-o", trace, binary,
           static_cast<char*>(nullptr));
}

template <typename Record>
void AppendBytes(std::string& bytes, const Record& record) {
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two full pages of accounts whose rows differ, so a page turn redraws them.
inline void PrepareFolder(const std::string& folder) {
    PortfolioLists Lists;
    const char* const names[] = {"Income Fund", "Growth Fund", "Bond Index", "Overseas", "Small Cap Value"};
    SetDefaultSettings();
    Settings.MonitorType = 1;
    Today = {2026, 12, 21};
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    for (int i = 1; i <= 40; ++i) {
        FundAccount& a = AccountAt(Lists.Accounts, i);
        Assign(a.FundNumber, std::to_string(100 + i * 7));
        Assign(a.Description, names[i % 5]);
        Assign(a.AccountNumber, std::to_string(7305516 + i * 1337));
        Assign(a.SecurityCode, "4321");
        a.Shares = Real48FromDouble(10.0 * i + 0.5);
        a.Price = Real48FromDouble(12.25 + i);
        a.Value = a.Shares * a.Price;
    }
    std::string settings;
    AppendBytes(settings, Settings);
    WriteFile(folder + "/kv53.cnf", settings);
    WriteFile(folder + "/MAIN.ACT", std::string(TableBytes(Lists.Accounts)));
    WriteFile(folder + "/STOCKS.STK", std::string(TableBytes(Lists.Stocks)));
    WriteFile(folder + "/kv53.nms", ReadFile(std::string(KALVANO_SOURCE_DIR) + "/data/kv53.nms"));
}

// A child on a fresh 80 x 25 pty; the parent reads what it writes.
struct PtyChild {
    int Master = -1;
    pid_t Pid = -1;
    int QuietMs = 150;   // the output of one key is over after this much silence
    std::chrono::steady_clock::time_point LastByte{};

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

    // Bytes written until the child has been quiet for QuietMs; LastByte is
    // when the last of them came.
    size_t Drain() {
        size_t total = 0;
        char buffer[8192];
        for (;;) {
            pollfd p{Master, POLLIN, 0};
            if (poll(&p, 1, QuietMs) <= 0) return total;
            ssize_t n = read(Master, buffer, sizeof buffer);
            if (n <= 0) return total;
            LastByte = std::chrono::steady_clock::now();
            total += static_cast<size_t>(n);
        }
    }

    size_t BytesFor(const char* keys) {
        Drain();
        if (write(Master, keys, std::char_traits<char>::length(keys)) < 0) return 0;
        return Drain();
    }

    void Stop() {
        if (Pid > 0) {
            kill(-Pid, SIGTERM);   // its session: a traced child and its tracer
            waitpid(Pid, nullptr, 0);
            Pid = -1;
        }
        if (Master >= 0) close(Master);
        Master = -1;
    }

    ~PtyChild() { Stop(); }
};

// The real program in a folder of its own, not yet started.
struct ProgramFolder {
    std::string Folder;
    int ModemMaster = -1;
    // COM1 writes its tones to WAV files in the folder in place of a modem on
    // a pty: then nothing but the terminal is written while the screens are
    // drawn (a modem is written a byte at a time).
    bool ToneFiles = false;

    bool Prepare() {
        char pattern[] = "/tmp/kalvano-bench-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        Folder = pattern;
        PrepareFolder(Folder);
        ModemMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        return ModemMaster >= 0 && grantpt(ModemMaster) == 0 && unlockpt(ModemMaster) == 0;
    }

    // In the forked child: the program's environment, then the program.
    void Exec(const char* trace = nullptr) const {
        std::string modem = ptsname(ModemMaster);
        std::string missing = Folder + "/no-such-device";
        if (chdir(Folder.c_str()) != 0) return;
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("KALVANO_COM1", ToneFiles ? ("wav:" + Folder).c_str() : modem.c_str(), 1);
        for (const char* name : {"KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"}) setenv(name, missing.c_str(), 1);
        setenv("KALVANO_LPT1", (Folder + "/printer.out").c_str(), 1);
        ExecTraced(ProgramPath(), trace);
    }

    void TakeModemBytes() const {
        char buffer[512];
        while (read(ModemMaster, buffer, sizeof buffer) > 0) {
        }
    }

    ~ProgramFolder() {
        if (ModemMaster >= 0) close(ModemMaster);
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
};

// The real program on the account screen.
struct ProgramOnAccountScreen {
    ProgramFolder Files;
    PtyChild Child;

    bool Open() {
        if (!Files.Prepare() || !Child.Start([&] { Files.Exec(); })) return false;
        Child.Drain();         // the title screen
        Child.BytesFor(" ");   // the menu
        Files.TakeModemBytes();
        return Child.BytesFor(KeyF1) > 0;
    }

    void TakeModemBytes() const { Files.TakeModemBytes(); }
};

}   // namespace bench
