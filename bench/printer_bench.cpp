// SPDX-License-Identifier: MIT
// Printing the documentation: a 600 kB file sent to the spooler in blocks.
// The counter peak_growth_kB is how far the process's resident memory
// rose above where it stood before the print: the buffers of a few blocks,
// whatever the size of the document. The program's code is paged in before
// the first print: which of its pages a first call maps along with its own
// depends on where the loader placed the program, not on what printing takes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "screens/document.h"

namespace {

constexpr long DocumentBytes = 600 * 1024;

// Resident memory now and at its peak, in kB; the peak reset on request.
// Read and reset with no memory taken, so that the measure adds nothing to
// what it measures.
long StatusField(const char* field) {
    char status[4096];
    int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ssize_t length = fd >= 0 ? read(fd, status, sizeof status - 1) : -1;
    if (fd >= 0) close(fd);
    status[length > 0 ? length : 0] = '\0';
    const char* found = strstr(status, field);
    return found != nullptr ? std::atol(found + strlen(field)) : -1;
}

void ResetPeakMemory() {
    int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && write(fd, "5", 1) != 1) perror("clear_refs");
    if (fd >= 0) close(fd);
}

// Maps every page of the code already loaded (the program's and its
// libraries'), which the system keeps in memory anyway.
void PageInCode() {
    FILE* maps = fopen("/proc/self/maps", "r");
    if (maps == nullptr) return;
    char line[512];
    while (fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0, end = 0;
        char permissions[5] = "";
        if (sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 && permissions[2] == 'x')
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
    }
    fclose(maps);
}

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
    PageInCode();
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
