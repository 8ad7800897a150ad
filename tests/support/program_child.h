// SPDX-License-Identifier: MIT
// What the harness's runs of the program share: the child's environment and
// start, the ends of its pipes and ptys, its exit code and the clock of the waits.
// For the harness's own files; a test includes support/e2e.h.
#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/e2e_files.h"

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
// "2.5 s", for the failures of the waits.
std::string SecondsText(double seconds);

// Non-blocking and closed on exec.
void SetNonBlocking(int fd);
// Writes every byte, waiting while a non-blocking end is full.
bool WriteAllBytes(int fd, std::string_view bytes);
// The exit code of a wait status; 128 + the signal when killed by one.
int ExitCodeOf(int status);

// The program's environment: the runner's own minus everything that could make
// a test depend on the machine, plus the harness's fixed settings and the test's.
std::vector<std::string> ProgramEnvironment(const TempFolder& devices, const std::string& modemPath,
                                            const std::vector<std::pair<std::string, std::string>>& extra);
// The strings as execve wants them, ending in a null pointer.
std::vector<char*> PointersOf(std::vector<std::string>& strings);
// Runs in the child between fork and exec.
[[noreturn]] void ExecProgram(const std::string& folder, char** argv, char** envp);
