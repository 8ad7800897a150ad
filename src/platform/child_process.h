// SPDX-License-Identifier: MIT
// A helper program run as a child process and driven through pipes: its
// standard input is ours to write, its standard output ours to read; its
// standard error goes nowhere. It never outlives the program: it gets a
// parent-death signal, and it runs in a session of its own, off the
// terminal's signals.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ChildProcess {
    int Pid = -1;
    int Input = -1;    // its standard input; -1 once closed
    int Output = -1;   // its standard output, never blocking
};

// The program of that name in a folder of PATH that may be run; empty when none.
std::string FindProgramOnPath(const char* program);

// Starts the program with the arguments (argument 0 is the program). False
// when no pipe or process could be had; a program that cannot be run ends at
// once, with exit code 127.
bool StartChild(const std::string& program, const std::vector<std::string>& arguments, ChildProcess& child);

// Writes to its standard input without waiting: a full pipe drops the bytes.
// A child that has gone away closes the pipe, which is no signal to us.
void WriteToChild(const ChildProcess& child, std::string_view bytes);
// What it has written so far, up to size bytes, never waiting: the count, or
// 0 (or less) when there is nothing.
long ReadFromChild(const ChildProcess& child, char* buffer, size_t size);

enum class ChildState { Running, Ended, NotOurs };
// Collects the child when it has ended (NotOurs: there is no such child).
ChildState PollChild(int pid);
// Asks it to end (SIGTERM), or ends it outright (SIGKILL) and waits for it.
void AskChildToEnd(int pid);
void KillChild(int pid);
