// The program's end: exit handlers run newest first, then the process exits.
#pragma once

using ExitHandler = void (*)();

void AddExitHandler(ExitHandler handler);

// Runs the exit handlers (newest first), then ends the process with the code.
[[noreturn]] void EndProgram(int code);

// SIGHUP, SIGINT, SIGTERM and SIGQUIT run the same chain and exit with 128 + the signal.
void InstallSignalHandlers();
