// SPDX-License-Identifier: MIT
// Waiting on the world outside a session, and the program run without a
// terminal at all.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e_files.h"

// The limit of every wait that names none: generous, so that a busy machine
// (the sanitizers, a parallel suite) slows a test down without failing it.
constexpr double E2eWaitSeconds = 30;

// Asks the condition again and again, a few milliseconds apart, until it holds
// (true) or the seconds have passed (false). For what a test waits for outside
// the session: a process, a socket, a file.
bool PollUntil(const std::function<bool()>& condition, double seconds = E2eWaitSeconds);

// Resizes the program's terminal from its side, which signals the program.
bool ResizeProgramTerminal(int pid, int columns, int rows);

// Runs the program with pipes for standard input, output and error (no
// terminal at all), in the given folder, with the input written and closed.
struct PipedRun {
    int ExitCode = -1;   // -1 on time-out (the program is killed)
    std::string Stdout;
    std::string Stderr;
};
PipedRun RunPiped(const TempFolder& folder, const std::vector<std::string>& arguments = {}, std::string_view input = "",
                  std::string program = KALVANO_BINARY, double seconds = E2eWaitSeconds);
