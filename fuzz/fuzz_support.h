// SPDX-License-Identifier: MIT
// What the fuzz targets share: a scratch folder to be the current directory,
// a headless screen and keyboard, and a way to come back from the program's end.
//
// The loaders end the program (EndProgram) on a failed file operation. Here an
// exit handler jumps back into the target instead, so one process runs many
// inputs. Only the loaders' own file handles can be left open by the jump; the
// descriptors opened since the mark are closed after it.
#pragma once
#include <fcntl.h>
#include <setjmp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "core/date.h"

namespace fuzz {

inline sigjmp_buf EndJump;
inline std::string ScratchFolder;

inline void JumpBackFromEnd() { siglongjmp(EndJump, 1); }

inline void RemoveScratchFolder() {
    if (ScratchFolder.empty()) return;
    std::string command = "rm -rf '" + ScratchFolder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", ScratchFolder.c_str());
}

// Once per process: a fresh folder under $TMPDIR (or /tmp) becomes the current
// directory; the screen is headless and the date fixed.
inline void StartHeadless() {
    if (!ScratchFolder.empty()) return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalvano-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("scratch folder");
        std::abort();
    }
    ScratchFolder = pattern;
    std::atexit(RemoveScratchFolder);
    UseScriptedKeyboard();
    SetFixedDate({2026, 12, 21});
    Today = {2026, 12, 21};
}

inline void WriteWholeFile(const char* name, const uint8_t* data, size_t size) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
}

inline int LowestFreeDescriptor() {
    int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

// Runs the body; true when it returned, false when it ended the program. The
// console model and the sound log start fresh.
template <typename Body>
bool RunUntilEnd(Body body) {
    ResetConsole();
    ClearSoundLog();
    int mark = LowestFreeDescriptor();
    AddExitHandler(JumpBackFromEnd);
    if (sigsetjmp(EndJump, 0) != 0) {
        for (int fd = mark; fd >= 0 && fd < mark + 16; ++fd) close(fd);
        return false;
    }
    body();
    return true;   // our handler stays on the chain for the next input
}

}   // namespace fuzz
