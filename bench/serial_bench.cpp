// SPDX-License-Identifier: MIT
// The program's own cost of sending one full 36-character command line through
// a pty (which does not pace bytes as a wire does). At 1200 baud the wire takes
// 300 ms for those 36 characters; the goal is under 5% of that.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "phone/modem.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/serial_device.h"

namespace {

const std::string CommandText(31, '5');   // "AT" + 31 + ";" + CR = 36 characters

struct PtyLine {
    int Master = -1;
    int Slave = -1;
    PtyLine() {
        Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(Master);
        unlockpt(Master);
        Slave = open(ptsname(Master), O_RDWR | O_NOCTTY | O_NONBLOCK);
        setenv("KALVANO_COM1", ptsname(Master), 1);
        char folder[] = "/tmp/kalvano-bench-XXXXXX";
        SetLockDirectory(mkdtemp(folder));
    }
    ~PtyLine() {
        close(Slave);
        close(Master);
    }
    // The modem side takes what came, so the pty never fills.
    void Take() {
        char buffer[512];
        while (read(Master, buffer, sizeof buffer) > 0) {
        }
    }
};

void BM_SendModemCommand36(benchmark::State& state) {
    PtyLine line;
    ResetConsole();
    UseScriptedKeyboard();
    InitSerialPort();
    if (!OpenPort(1, 1200, 'N', 8, 1)) {
        state.SkipWithError("no pty");
        return;
    }
    for (auto _ : state) {
        SendModemCommand(CommandText);
        state.PauseTiming();
        line.Take();
        state.ResumeTiming();
    }
    ClosePort();
    state.SetLabel("goal: under 15 ms, 5% of the 300 ms wire time");
}
BENCHMARK(BM_SendModemCommand36)->Unit(benchmark::kMillisecond);

void BM_SendByte36(benchmark::State& state) {
    PtyLine line;
    ResetConsole();
    UseScriptedKeyboard();
    InitSerialPort();
    if (!OpenPort(1, 1200, 'N', 8, 1)) {
        state.SkipWithError("no pty");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 36; ++i) SendByte('5');
        state.PauseTiming();
        line.Take();
        state.ResumeTiming();
    }
    ClosePort();
}
BENCHMARK(BM_SendByte36)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
