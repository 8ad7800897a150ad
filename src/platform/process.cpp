// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <new>

#include "platform/files.h"

namespace {

constexpr int OutOfMemory = 203;
// Given back when memory runs out, so that the way out (the message, the
// terminal's restore) has room to run.
constexpr size_t ReserveSize = 256 * 1024;
char* Reserve = nullptr;

void OnOutOfMemory() {
    static bool ending = false;
    if (ending) _exit(OutOfMemory);   // the way out itself found no memory
    ending = true;
    delete[] Reserve;
    Reserve = nullptr;
    RunTimeError(OutOfMemory);
}

}   // namespace

void ProtectProcess() {
    struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (Reserve == nullptr) Reserve = new (std::nothrow) char[ReserveSize];
    std::set_new_handler(OnOutOfMemory);
}
