// SPDX-License-Identifier: MIT
// The program against the floor: a bare ncurses program that paints one
// 80 x 25 screen in colour and moves a two-cell highlight. Each sample starts
// both, one after the other, on a fresh pty each; the figures are medians of
// the samples, with the median of the program's figure over the floor's beside
// them.
//   start-up     from the fork to the last byte of the first painted screen
//   dirty idle   Private_Dirty of /proc/PID/smaps_rollup, idle on the account
//                screen (the floor: idle on its one screen)
//   marker move  bytes to the terminal and write calls of one Down key
//   full paint   bytes and write calls of the account screen entered from
//                the menu (the floor: its first screen)
// Write calls are counted in one more run of each under strace: the calls that
// write to the pty after each key the program reads. The ratio is the median
// of each sample's own ratio: the two of a sample run back to back, in turn
// first, so a moment when the machine is busy slows both. The benchmark
// reports; it never fails on a figure. KALVANO_BENCH_PROGRAM names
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

constexpr int Samples = 31;

struct Sample {
    double StartMs = 0;
    double DirtyKb = 0;
    double MoveBytes = 0;
    double MoveWrites = 0;
    double PaintBytes = 0;
    double PaintWrites = 0;
    double FirstWrites = 0;   // the first screen (the program's title)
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

double DirtyKb(pid_t pid) { return ProcField(pid, "smaps_rollup", "Private_Dirty"); }

// The write calls to the pty in a strace file, one count for the start and
// one after each key: a key is the reads from standard input in a row (a
// terminal library may read it a byte at a time). A signal (the end) starts a
// count of its own.
std::vector<double> TerminalWrites(const std::string& trace) {
    std::vector<double> counts(1, 0);
    std::ifstream in(trace);
    std::string line;
    bool reading = false;
    while (std::getline(in, line)) {
        bool key = line.rfind("read(0<", 0) == 0;
        if ((key && !reading) || line.rfind("--- ", 0) == 0) counts.push_back(0);
        reading = key;
        if (line.rfind("write(", 0) == 0 && line.find("</dev/pts/") != std::string::npos) ++counts.back();
    }
    return counts;
}

std::string TraceFile() {
    char pattern[] = "/tmp/kalvano-floor-trace-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
}

bool HaveStrace() { return system("strace -V >/dev/null 2>&1") == 0; }

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The floor's one screen is its full paint; a Down key moves its marker.
bool MeasureFloor(Sample& sample, const char* trace) {
    PtyChild child;
    Clock::time_point start = Clock::now();
    if (!child.Start([&] {
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            ExecTraced(KALVANO_FLOOR_BINARY, trace);
        }))
        return false;
    sample.PaintBytes = static_cast<double>(child.Drain());
    if (sample.PaintBytes == 0) return false;
    sample.StartMs = MsSince(start, child.LastByte);
    sample.DirtyKb = DirtyKb(child.Pid);
    sample.MoveBytes = static_cast<double>(child.BytesFor(KeyDown));
    child.Stop();
    if (trace == nullptr) return true;
    std::vector<double> writes = TerminalWrites(trace);
    sample.PaintWrites = writes.size() > 0 ? writes[0] : 0;
    sample.FirstWrites = sample.PaintWrites;
    sample.MoveWrites = writes.size() > 1 ? writes[1] : 0;
    return true;
}

// The title, the menu, the account screen (the full paint), a Down key.
bool MeasureProgram(Sample& sample, const char* trace) {
    ProgramFolder files;
    files.ToneFiles = true;
    if (!files.Prepare()) return false;
    PtyChild child;
    Clock::time_point start = Clock::now();
    if (!child.Start([&] { files.Exec(trace); })) return false;
    if (child.Drain() == 0) return false;
    sample.StartMs = MsSince(start, child.LastByte);
    child.BytesFor(" ");
    sample.PaintBytes = static_cast<double>(child.BytesFor(KeyF1));
    sample.DirtyKb = DirtyKb(child.Pid);
    sample.MoveBytes = static_cast<double>(child.BytesFor(KeyDown));
    child.Stop();
    if (trace == nullptr) return true;
    std::vector<double> writes = TerminalWrites(trace);
    sample.FirstWrites = writes.size() > 0 ? writes[0] : 0;
    sample.PaintWrites = writes.size() > 2 ? writes[2] : 0;
    sample.MoveWrites = writes.size() > 3 ? writes[3] : 0;
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Median(const std::vector<Sample>& samples, double Sample::*figure) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*figure);
    return Median(values);
}

// The median of the samples' own ratios, or 0 when the floor has none.
double MedianRatio(const std::vector<Sample>& program, const std::vector<Sample>& floor, double Sample::*figure) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size(); ++i)
        if (floor[i].*figure > 0) ratios.push_back(program[i].*figure / (floor[i].*figure));
    return ratios.empty() ? 0 : Median(ratios);
}

struct Figure {
    const char* Name;
    const char* Unit;
    double Sample::*Value;
};

constexpr Figure Figures[] = {
    {"start-up to a painted screen", "ms", &Sample::StartMs},
    {"first screen, writes", "", &Sample::FirstWrites},
    {"written pages while idle", "kB", &Sample::DirtyKb},
    {"marker move, bytes", "B", &Sample::MoveBytes},
    {"marker move, writes", "", &Sample::MoveWrites},
    {"full paint, bytes", "B", &Sample::PaintBytes},
    {"full paint, writes", "", &Sample::PaintWrites},
};

}   // namespace

// The write calls of a traced run replace the samples' (which have none).
void TakeWrites(std::vector<Sample>& samples, const Sample& traced) {
    for (Sample& s : samples) {
        s.PaintWrites = traced.PaintWrites;
        s.MoveWrites = traced.MoveWrites;
        s.FirstWrites = traced.FirstWrites;
    }
}

int main() {
    // A binary written a moment ago (a fresh build) counts its page cache as
    // written pages until it reaches the disk.
    sync();
    std::vector<Sample> program, floor;
    for (int i = 0; i < Samples; ++i) {
        Sample p, f;
        bool floorFirst = i % 2 == 0;
        bool measured = floorFirst ? MeasureFloor(f, nullptr) && MeasureProgram(p, nullptr)
                                   : MeasureProgram(p, nullptr) && MeasureFloor(f, nullptr);
        if (!measured) {
            std::fprintf(stderr, "sample %d: a program did not start in a pty\n", i + 1);
            return 0;
        }
        floor.push_back(f);
        program.push_back(p);
    }
    if (HaveStrace()) {
        std::string trace = TraceFile();
        Sample p, f;
        if (MeasureFloor(f, trace.c_str())) TakeWrites(floor, f);
        if (MeasureProgram(p, trace.c_str())) TakeWrites(program, p);
        std::remove(trace.c_str());
    } else {
        std::fprintf(stderr, "no strace: the write calls are not counted\n");
    }
    std::printf("%s against the floor, medians of %d\n", ProgramPath(), Samples);
    std::printf("%-30s %12s %12s %8s\n", "", "program", "floor", "ratio");
    for (const Figure& figure : Figures) {
        double mine = Median(program, figure.Value);
        double base = Median(floor, figure.Value);
        double paired = MedianRatio(program, floor, figure.Value);
        char ratio[16] = "-";
        if (paired > 0) std::snprintf(ratio, sizeof ratio, "%.2f", paired);
        std::printf("%-30s %9.1f %-2s %9.1f %-2s %8s\n", figure.Name, mine, figure.Unit, base, figure.Unit, ratio);
    }
    return 0;
}
