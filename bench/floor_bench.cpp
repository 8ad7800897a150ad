// SPDX-License-Identifier: MIT
// The program against the floor: a bare ncurses program that paints one
// 80 x 25 screen in colour and moves a two-cell highlight. Each sample starts
// both, one after the other, on a fresh pty each; the figures are medians of
// the samples, with the program's figure over the floor's beside them.
//   start-up     from the fork to the last byte of the first painted screen
//   dirty idle   Private_Dirty of /proc/PID/smaps_rollup, idle on the account
//                screen (the floor: idle on its one screen)
//   marker move  bytes to the terminal and write calls of one Down key
//   full paint   bytes and write calls of the account screen entered from
//                the menu (the floor: its first screen)
// Write calls are the process's own count (syscw of /proc/PID/io). The
// benchmark reports; it never fails on a figure. KALVANO_BENCH_PROGRAM names
// another build of the program to measure in place of this one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_in_pty.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int Samples = 15;

struct Sample {
    double StartMs = 0;
    double DirtyKb = 0;
    double MoveBytes = 0;
    double MoveWrites = 0;
    double PaintBytes = 0;
    double PaintWrites = 0;
};

// A "Name:   value" field of a /proc file of the child, as a number.
double ProcField(pid_t pid, const char* file, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size());
    return -1;
}

double Writes(pid_t pid) { return ProcField(pid, "io", "syscw"); }
double DirtyKb(pid_t pid) { return ProcField(pid, "smaps_rollup", "Private_Dirty"); }

// The bytes and write calls of one key's output.
void MeasureKey(PtyChild& child, const char* key, double& bytes, double& writes) {
    child.Drain();
    double before = Writes(child.Pid);
    bytes = static_cast<double>(child.BytesFor(key));
    writes = Writes(child.Pid) - before;
}

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

bool MeasureFloor(Sample& sample) {
    PtyChild child;
    Clock::time_point start = Clock::now();
    if (!child.Start([] {
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(KALVANO_FLOOR_BINARY, KALVANO_FLOOR_BINARY, static_cast<char*>(nullptr));
        }))
        return false;
    sample.PaintBytes = static_cast<double>(child.Drain());
    if (sample.PaintBytes == 0) return false;
    sample.StartMs = MsSince(start, child.LastByte);
    sample.PaintWrites = Writes(child.Pid);
    sample.DirtyKb = DirtyKb(child.Pid);
    MeasureKey(child, KeyDown, sample.MoveBytes, sample.MoveWrites);
    return true;
}

bool MeasureProgram(Sample& sample) {
    ProgramFolder files;
    if (!files.Prepare()) return false;
    PtyChild child;
    Clock::time_point start = Clock::now();
    if (!child.Start([&] { files.Exec(); })) return false;
    if (child.Drain() == 0) return false;   // the title
    sample.StartMs = MsSince(start, child.LastByte);
    child.BytesFor(" ");   // the menu
    files.TakeModemBytes();
    MeasureKey(child, KeyF1, sample.PaintBytes, sample.PaintWrites);
    files.TakeModemBytes();
    sample.DirtyKb = DirtyKb(child.Pid);
    MeasureKey(child, KeyDown, sample.MoveBytes, sample.MoveWrites);
    return true;
}

double Median(std::vector<Sample>& samples, double Sample::*figure) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*figure);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figure {
    const char* Name;
    const char* Unit;
    double Sample::*Value;
};

constexpr Figure Figures[] = {
    {"start-up to a painted screen", "ms", &Sample::StartMs},
    {"written pages while idle", "kB", &Sample::DirtyKb},
    {"marker move, bytes", "B", &Sample::MoveBytes},
    {"marker move, writes", "", &Sample::MoveWrites},
    {"full paint, bytes", "B", &Sample::PaintBytes},
    {"full paint, writes", "", &Sample::PaintWrites},
};

}   // namespace

int main() {
    std::vector<Sample> program, floor;
    for (int i = 0; i < Samples; ++i) {
        Sample p, f;
        if (!MeasureFloor(f) || !MeasureProgram(p)) {
            std::fprintf(stderr, "sample %d: a program did not start in a pty\n", i + 1);
            return 0;
        }
        floor.push_back(f);
        program.push_back(p);
    }
    std::printf("%s against the floor, medians of %d\n", ProgramPath(), Samples);
    std::printf("%-30s %12s %12s %8s\n", "", "program", "floor", "ratio");
    for (const Figure& figure : Figures) {
        double mine = Median(program, figure.Value);
        double base = Median(floor, figure.Value);
        char ratio[16] = "-";
        if (base > 0) std::snprintf(ratio, sizeof ratio, "%.2f", mine / base);
        std::printf("%-30s %9.1f %-2s %9.1f %-2s %8s\n", figure.Name, mine, figure.Unit, base, figure.Unit, ratio);
    }
    return 0;
}
