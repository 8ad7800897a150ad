// SPDX-License-Identifier: MIT
// What keeping the unsaved edits on disk as they are typed costs, the real
// binary in an 80 x 25 pty on the account screen (40 accounts), with it and
// without it (KALVANO_KEEP_EDITS=at-end):
//   - a paste of 1,000 characters into the description fields (22 characters
//     and Down, 40 times): the time from the paste to the last byte of screen;
//   - single moves through the list just after such a paste, while its .save
//     falls due: the time from each key to its last byte of screen (the
//     "worst_ms" counter is the slowest key);
//   - 20 seconds of steady typing (a character every 200 ms, a field stored
//     every ten): the .save files written and their bytes, as per minute
//     (each also costs two syncs: the file's and the folder's).
// Goal: the two key times the same within noise.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "portfolio/accounts.h"
#include "support/program_in_pty.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int Rows = 40;

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The program on its account screen, in the description field of the first row.
struct ProgramInField {
    ProgramFolder Files;
    PtyChild Child;

    bool Open(bool keptAsTyped) {
        Files.ToneFiles = true;
        if (!Files.Prepare()) return false;
        if (!Child.Start([&] {
                if (!keptAsTyped) setenv("KALVANO_KEEP_EDITS", "at-end", 1);
                Files.Exec();
            }))
            return false;
        Child.Drain();
        Child.BytesFor(" ");
        if (Child.BytesFor(KeyF1) == 0) return false;
        Child.BytesFor(KeyRight);
        Child.BytesFor(KeyRight);
        return true;
    }

    // Writes the keys and waits for the screen to settle: the milliseconds
    // from the write to the last byte.
    double KeyToScreenMs(const std::string& keys) {
        Child.Drain();
        Clock::time_point sent = Clock::now();
        if (write(Child.Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return -1;
        Child.Drain();
        return MsSince(sent, Child.LastByte);
    }
};

// Argument 1: kept as typed, 0: kept at the end only; the label says which.
bool OpenFor(benchmark::State& state, ProgramInField& program) {
    bool keptAsTyped = state.range(0) != 0;
    state.SetLabel(keptAsTyped ? "kept as typed" : "kept at the end only");
    if (program.Open(keptAsTyped)) return true;
    state.SkipWithError("the program did not start in a pty");
    return false;
}

// 22 characters and an arrow, once a row: 1,000 characters.
std::string Paste(int round, const char* arrow) {
    std::string keys;
    for (int row = 0; row < Rows; ++row) {
        std::string text = "Pasted " + std::to_string(round) + " row " + std::to_string(row);
        text.resize(22, '.');
        keys += text + arrow;
    }
    return keys;
}

void BM_PasteIntoFields(benchmark::State& state) {
    ProgramInField program;
    if (!OpenFor(state, program)) return;
    int round = 0;
    for (auto _ : state) {
        state.SetIterationTime(program.KeyToScreenMs(Paste(round, round % 2 == 0 ? KeyDown : KeyUp)) / 1000);
        ++round;
    }
}
BENCHMARK(BM_PasteIntoFields)->Arg(1)->Arg(0)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MovesAfterAPaste(benchmark::State& state) {
    ProgramInField program;
    if (!OpenFor(state, program)) return;
    program.KeyToScreenMs(Paste(0, KeyDown));
    double worst = 0;
    int moves = 0;
    for (auto _ : state) {
        double ms = program.KeyToScreenMs(moves++ % 2 == 0 ? KeyUp : KeyDown);
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_MovesAfterAPaste)->Arg(1)->Arg(0)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The .save as a new file (each write renames one into place), looked for
// after every key: writes come a second apart at the least.
void BM_SteadyTypingDiskBytes(benchmark::State& state) {
    ProgramInField program;
    if (!OpenFor(state, program)) return;
    constexpr int Seconds = 20;
    constexpr int KeyMs = 200;
    std::string kept = program.Files.Folder + "/MAIN.ACT.save";
    long saves = 0;
    ino_t last = 0;
    program.Child.QuietMs = KeyMs;
    for (auto _ : state) {
        for (int key = 0; key < Seconds * 1000 / KeyMs; ++key) {
            std::string typed =
                key % 10 == 9 ? std::string(KeyDown) : std::string(1, static_cast<char>('a' + key % 26));
            if (write(program.Child.Master, typed.data(), typed.size()) < 0) break;
            program.Child.Drain();
            struct stat info {};
            if (stat(kept.c_str(), &info) == 0 && info.st_ino != last) {
                ++saves;
                last = info.st_ino;
            }
        }
    }
    double perMinute = 60.0 / Seconds;
    state.counters["saves_per_minute"] = static_cast<double>(saves) * perMinute;
    state.counters["bytes_per_minute"] = static_cast<double>(saves) * sizeof(FundAccount) * TableSlots * perMinute;
}
BENCHMARK(BM_SteadyTypingDiskBytes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}   // namespace

BENCHMARK_MAIN();
