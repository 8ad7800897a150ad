// SPDX-License-Identifier: MIT
// LoadFundNames on a generated list of a million funds: time, and memory per line.
// BM_Utf8OverDos loads the list as DOS text and as UTF-8 in turn, in one run,
// each of the two first in turn, and reports utf8_over_dos, the median of
// each pair's UTF-8 load over its DOS load.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "portfolio/fund_names.h"
#include "state/loaders.h"

namespace {

constexpr long ListLines = 1000000;

// A folder holding kv53.nms with lines like a real list: number and name, CR LF;
// or, as a Linux editor writes it, UTF-8 letters and LF.
std::string MakeListFolder(bool utf8) {
    char pattern[] = "/tmp/kalvano-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::ofstream out(folder + "/kv53.nms", std::ios::binary);
    for (long line = 0; line < ListLines; ++line) {
        if (utf8)
            out << (100 + line % 900) << " Marendo Caf\xC3\xA9 Fund n\xC3\xBAmero " << line
                << " Cl\xC3\xA0ss \xC2\xBD\n";
        else
            out << (100 + line % 900) << " Marendo Fund number " << line << " Class A\r\n";
    }
    return folder;
}

size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LoadFundNames(benchmark::State& state, bool utf8) {
    std::string folder = MakeListFolder(utf8);
    std::string previous = std::filesystem::current_path().string();
    if (chdir(folder.c_str()) != 0) {
        state.SkipWithError("no bench folder");
        return;
    }
    size_t heapBefore = HeapInUse();
    size_t heapAfter = heapBefore;
    for (auto _ : state) {
        ReleaseFundNames();
        heapBefore = HeapInUse();
        LoadFundNames();
        heapAfter = HeapInUse();
    }
    state.counters["lines"] = static_cast<double>(ListLines);
    state.counters["list_bytes_per_line"] = static_cast<double>(FundNamesMemory()) / ListLines;
    state.counters["heap_bytes_per_line"] = static_cast<double>(heapAfter - heapBefore) / ListLines;
    state.SetItemsProcessed(state.iterations() * ListLines);
    ReleaseFundNames();
    if (chdir(previous.c_str()) != 0) state.SkipWithError("cannot return");
    std::filesystem::remove_all(folder);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds LoadFundNames takes in the folder.
double TimedLoad(const std::string& folder) {
    if (chdir(folder.c_str()) != 0) return 0;
    ReleaseFundNames();
    auto start = std::chrono::steady_clock::now();
    LoadFundNames();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Utf8OverDos(benchmark::State& state) {
    std::string dos = MakeListFolder(false);
    std::string utf8 = MakeListFolder(true);
    std::string previous = std::filesystem::current_path().string();
    std::vector<double> dosTimes;
    std::vector<double> utf8Times;
    std::vector<double> ratios;
    for (auto _ : state) {
        bool dosFirst = dosTimes.size() % 2 == 0;
        double first = TimedLoad(dosFirst ? dos : utf8);
        double second = TimedLoad(dosFirst ? utf8 : dos);
        dosTimes.push_back(dosFirst ? first : second);
        utf8Times.push_back(dosFirst ? second : first);
        if (dosTimes.back() > 0) ratios.push_back(utf8Times.back() / dosTimes.back());
    }
    state.counters["dos_ms"] = Median(dosTimes);
    state.counters["utf8_ms"] = Median(utf8Times);
    state.counters["utf8_over_dos"] = ratios.empty() ? 0 : Median(ratios);
    ReleaseFundNames();
    if (chdir(previous.c_str()) != 0) state.SkipWithError("cannot return");
    std::filesystem::remove_all(dos);
    std::filesystem::remove_all(utf8);
}

}   // namespace

BENCHMARK_CAPTURE(BM_LoadFundNames, dos_text, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFundNames, utf8_text, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8OverDos)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_MAIN();
