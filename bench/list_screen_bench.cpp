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

#include <clocale>
#include <cstdio>

#include "support/program_in_pty.h"

namespace {

using namespace bench;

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
