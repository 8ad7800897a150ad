// SPDX-License-Identifier: MIT
// The process holds security codes: it leaves no core dump. Memory that runs
// out ends it through the run-time error path, which gives the terminal back.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/process.h"
#include "support/screen_test.h"

#if defined(__SANITIZE_ADDRESS__)
// Checks two process-wide protections: core dumps switched off, and exhausted memory ending the
// program with run-time error 203. Each test works in a child process, since the limits and the
// exit would otherwise hit the test runner itself. The child's exit code, and for the memory tests
// its stderr, carry the result back. The macro leaves out the test that caps the address space,
// because AddressSanitizer reserves far more than that cap.
#define KALVANO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVANO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Runs as an exit handler in the child: EXPECT_EXIT matches only stderr, so the headless screen's
// rows are copied there for the error message to be found.
void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

TEST(ProcessTest, CoreDumpsAreOffForTheWholeRun) {
    pid_t child = fork();
    if (child == 0) {
        ProtectProcess();
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        bool noCore = core.rlim_cur == 0 && core.rlim_max == 0;
        bool notDumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        // Each failed check has its own bit: 1 for the core limit, 2 for the dumpable flag, 3 for
        // both.
        _exit((noCore ? 0 : 1) + (notDumpable ? 0 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "RLIMIT_CORE is not 0";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the process is still dumpable";
}

TEST(ProcessTest, MemoryThatRunsOutIsRunTimeError203) {
    EXPECT_EXIT(
        {
            ResetHeadlessScreen();
            AddExitHandler(DumpScreenToStderr);
            ProtectProcess();
            std::new_handler handler = std::get_new_handler();
            if (handler == nullptr) _exit(1);
            handler();   // what operator new calls when it finds no memory
        },
        ::testing::ExitedWithCode(203), "Runtime error 203");
}

#if !defined(KALVANO_ADDRESS_SANITIZER)
// The cap is 1 GiB and the vector asks for 2 GiB, so the allocation cannot succeed, and operator
// new itself has to reach the installed handler.
TEST(ProcessTest, AnAllocationBeyondTheAddressSpaceIsRunTimeError203) {
    EXPECT_EXIT(
        {
            ResetHeadlessScreen();
            AddExitHandler(DumpScreenToStderr);
            ProtectProcess();
            rlimit space{};
            space.rlim_cur = space.rlim_max = 1L << 30;
            setrlimit(RLIMIT_AS, &space);
            std::vector<char> huge(2L << 30, 'x');
            std::printf("%c", huge.back());
        },
        ::testing::ExitedWithCode(203), "Runtime error 203");
}
#endif

}   // namespace
