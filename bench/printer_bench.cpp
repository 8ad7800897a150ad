// SPDX-License-Identifier: MIT
// Printing the documentation: a 600 kB file sent to the spooler in blocks.
// The counter peak_growth_kB is how far the process's resident memory
// rose above where it stood before the print; streamed, it stays flat (a few
// kB of buffers), whatever the size of the document.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "screens/document.h"

namespace {

constexpr long DocumentBytes = 600 * 1024;

// Resident memory now and at its peak, in kB; the peak reset on request.
long StatusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string MakeFolder() {
    char pattern[] = "/tmp/kalvano-printer-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::ofstream document(folder + "/kv53.doc", std::ios::binary);
    for (long written = 0; written < DocumentBytes; written += 66)
        document << "  A line of the documentation, as long as the lines of kv53.doc.\r\n";
    std::filesystem::create_directory(folder + "/bin");
    std::ofstream(folder + "/bin/lp") << "#!/bin/sh\nexec cat > /dev/null\n";
    chmod((folder + "/bin/lp").c_str(), 0755);
    return folder;
}

void BM_PrintDocumentToSpooler(benchmark::State& state) {
    std::string folder = MakeFolder();
    std::string previous = std::filesystem::current_path().string();
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (folder + "/bin:" + oldPath).c_str(), 1);
    unsetenv("KALVANO_LPT1");
    if (chdir(folder.c_str()) != 0) state.SkipWithError("no folder");
    long growth = 0;
    for (auto _ : state) {
        ResetConsole();
        UseScriptedKeyboard();
        PushKeys("\r");
        long before = StatusField("VmRSS:");
        ResetPeakMemory();
        PrintDocument(DocumentFileName);
        growth = std::max(growth, StatusField("VmHWM:") - before);
    }
    ClosePrinter(Lpt1);
    state.counters["peak_growth_kB"] = static_cast<double>(growth);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * DocumentBytes);
    setenv("PATH", oldPath.c_str(), 1);
    if (chdir(previous.c_str()) != 0) state.SkipWithError("no way back");
    std::filesystem::remove_all(folder);
}

}   // namespace

BENCHMARK(BM_PrintDocumentToSpooler)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
