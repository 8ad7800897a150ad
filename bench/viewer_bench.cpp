// SPDX-License-Identifier: MIT
// The fund list viewer headless: its opening and its Down, PgDn and PgUp keys
// on a list of 45 lines and on one of a million. A key works on the lines in
// the window and their neighbours only, so its cost must not grow with the list.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/fund_names.h"
#include "screens/viewer.h"
#include "ui/screen_kit.h"
#include "state/loaders.h"

namespace {

using Clock = std::chrono::steady_clock;

// One folder per list length, each with its kv53.nms; removed at the end.
std::map<long, std::string> ListFolders;
long LoadedLines = -1;

std::string MakeListFolder(long lines) {
    char pattern[] = "/tmp/kalvano-viewer-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::ofstream out(folder + "/" + FundNamesFileName, std::ios::binary);
    for (long line = 0; line < lines; ++line)
        out << (100 + line % 900) << "  Marendo Fund number " << line << " Class A\r\n";
    return folder;
}

// FundNames holds a list of that many lines, and the screen is headless.
bool UseList(long lines) {
    ResetConsole();
    UseScriptedKeyboard();
    ClearSoundLog();
    if (LoadedLines == lines) return true;
    auto found = ListFolders.find(lines);
    if (found == ListFolders.end()) found = ListFolders.emplace(lines, MakeListFolder(lines)).first;
    std::string previous = std::filesystem::current_path().string();
    if (chdir(found->second.c_str()) != 0) return false;
    LoadFundNames();
    LoadedLines = lines;
    return chdir(previous.c_str()) == 0;
}

void BM_ViewerOpen(benchmark::State& state) {
    if (!UseList(state.range(0))) {
        state.SkipWithError("no list folder");
        return;
    }
    for (auto _ : state) {
        PushExtendedKey(KeyF10);
        ViewFundList();
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}

// Times the one key alone: from just before it is read until the next key is
// asked for. The keys before it bring the window where the key can act.
void BM_ViewerKey(benchmark::State& state, int key, int keyBefore) {
    if (!UseList(state.range(0))) {
        state.SkipWithError("no list folder");
        return;
    }
    Clock::time_point start, end;
    for (auto _ : state) {
        if (keyBefore != 0) PushExtendedKey(keyBefore);
        PushCheck([&start] { start = Clock::now(); });
        PushExtendedKey(key);
        PushCheck([&end] { end = Clock::now(); });
        PushExtendedKey(KeyF10);
        ViewFundList();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (!SoundLog().empty()) state.SkipWithError("the key beeped instead of moving");
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void RemoveListFolders() {
    ReleaseFundNames();
    for (const auto& [lines, folder] : ListFolders) std::filesystem::remove_all(folder);
}

}   // namespace

BENCHMARK(BM_ViewerOpen)->Arg(45)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewerKey, Down, KeyDown, 0)
    ->Arg(45)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewerKey, PgDn, KeyPgDn, 0)
    ->Arg(45)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewerKey, PgUp, KeyPgUp, KeyPgDn)
    ->Arg(45)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveListFolders();
    return 0;
}
