// SPDX-License-Identifier: MIT
// The history beside a list as it grows: a save of the 80 accounts after 1,
// 1,000 and 10,000 earlier saves (and after one save of 100,000 distinct
// items), and kalvano-data's history and chart of the same files.
//   BM_Save/N       a save in a running program, the history's earlier saves N
//   BM_FirstSave/N  the first save of a run (what the program knows of the
//                   history is from before: a fresh table each time)
//   BM_History/N, BM_Chart/N   the tool on the file, as a child process
// Each reports peak_kb: for a save the peak resident memory of a child that
// saves over that of a child that does nothing; for the tool its own peak.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/real48.h"
#include "portfolio/list_life.h"
#include "portfolio/list_records.h"

namespace {

constexpr int Items = 80;
constexpr int DistinctCase = -100000;   // one save of this many distinct items

std::string FundOf(int item) { return std::to_string(100 + item); }
std::string AccountOf(int item) {
    char text[16];
    std::snprintf(text, sizeof text, "%010d", 7000000 + item);
    return text;
}
std::string DateOf(int save) {
    int year = 1990 + save / 336, month = 1 + save % 336 / 28, day = 1 + save % 28;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Each earlier save reprices every item, as a save after a day's quotes does.
void WriteHistory(const std::string& path, int saves) {
    std::ofstream out(path, std::ios::binary);
    if (saves == DistinctCase) {
        for (int item = 0; item < -saves; ++item)
            out << "2026-01-01\t" << item % 1000 << "\t" << AccountOf(item) << "\t10\t1.5\t15.00\n";
        return;
    }
    for (int save = 0; save < saves; ++save)
        for (int item = 0; item < Items; ++item)
            out << DateOf(save) << "\t" << FundOf(item) << "\t" << AccountOf(item) << "\t100\t" << 10 + save % 7
                << "." << item % 10 << "5\t" << (10 + save % 7) * 100 + (item % 10) * 10 + 5 << ".00\n";
}

// The 80 accounts the history is about, as the program holds them.
ListTable AccountTable(const std::string& file) {
    ListTable table = MakeListTable(Describe(ListKind::Accounts));
    ClearListTable(table);
    for (int slot = 1; slot <= Items; ++slot) {
        SetFieldString(table, slot, *FindField(*table.Description, "FundNumber"), FundOf(slot - 1));
        SetFieldString(table, slot, *FindField(*table.Description, "AccountNumber"), AccountOf(slot - 1));
        SetFieldNumber(table, slot, *FindField(*table.Description, "Shares"), Real48FromDouble(100));
        SetFieldNumber(table, slot, *FindField(*table.Description, "Price"), Real48FromDouble(12.25));
        Revalue(table, slot);
    }
    CountList(table);
    table.File = file;
    table.FileNamed = true;
    return table;
}

void NewQuote(ListTable& table, int round) {
    SetFieldNumber(table, 1, *FindField(*table.Description, "Price"), Real48FromDouble(20 + round % 100 * 0.25));
    Revalue(table, 1);
}

struct BenchFolder {
    std::string Path;
    std::string Previous = std::filesystem::current_path().string();
    explicit BenchFolder(int saves) {
        char pattern[] = "/tmp/kalvano-history-bench-XXXXXX";
        Path = mkdtemp(pattern);
        WriteHistory(Path + "/MAIN.ACT.history", saves);
        if (chdir(Path.c_str()) != 0) std::perror("chdir");
    }
    ~BenchFolder() {
        if (chdir(Previous.c_str()) != 0) std::perror("chdir");
        std::filesystem::remove_all(Path);
    }
};

// The peak resident kB of a child that runs `work`.
long ChildPeakKb(const std::function<void()>& work) {
    pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

long PeakOverIdle(const std::function<void()>& work) { return ChildPeakKb(work) - ChildPeakKb([] {}); }

void BM_Save(benchmark::State& state) {
    BenchFolder folder(static_cast<int>(state.range(0)));
    ListTable table = AccountTable("MAIN.ACT");
    SaveList(table);   // what a running program has done before
    int round = 0;
    for (auto _ : state) {
        NewQuote(table, ++round);
        SaveList(table);
    }
    state.counters["peak_kb"] = static_cast<double>(PeakOverIdle([&] {
        NewQuote(table, ++round);
        SaveList(table);
    }));
}

void BM_FirstSave(benchmark::State& state) {
    BenchFolder folder(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ListTable table = AccountTable("MAIN.ACT");
        NewQuote(table, ++round);
        state.ResumeTiming();
        SaveList(table);
    }
    state.counters["peak_kb"] = static_cast<double>(PeakOverIdle([&] {
        ListTable table = AccountTable("MAIN.ACT");
        NewQuote(table, ++round);
        SaveList(table);
    }));
}

// kalvano-data on the list, its output thrown away: its peak resident kB as
// GNU time gives it (a child forked from here would count this process's
// pages too).
long RunTool(const char* command) {
    std::string peakFile = std::filesystem::current_path().string() + "/peak";
    pid_t child = fork();
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execl("/usr/bin/time", "time", "-f", "%M", "-o", peakFile.c_str(), KALVANO_DATA_BINARY, command, "MAIN.ACT",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    long peak = -1;
    std::ifstream(peakFile) >> peak;
    return peak;
}

void BM_Tool(benchmark::State& state, const char* command) {
    BenchFolder folder(static_cast<int>(state.range(0)));
    setenv("COLUMNS", "80", 1);
    for (auto _ : state) RunTool(command);
    state.counters["peak_kb"] = static_cast<double>(RunTool(command));
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size("MAIN.ACT.history") / 1024);
}

void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1)->Arg(1000)->Arg(10000)->Arg(DistinctCase)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_FirstSave)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Tool, History, "history")->Apply(Sizes)->Iterations(3);
BENCHMARK_CAPTURE(BM_Tool, Chart, "chart")->Apply(Sizes)->Iterations(3);

}   // namespace

BENCHMARK_MAIN();
