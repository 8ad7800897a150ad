// The program's end: exit handlers run newest first, then the process exits.
#pragma once
#include <string_view>

using ExitHandler = void (*)();

void AddExitHandler(ExitHandler handler);

// Runs the exit handlers (newest first), then ends the process with the code.
[[noreturn]] void EndProgram(int code);

// A line for standard error when the program ends, after the exit handlers
// (the terminal is given back by then): why a device could not be used, say.
// A text noted before is kept once; what does not fit in a few lines is lost.
void NoteAtExit(std::string_view text);

// SIGHUP, SIGINT, SIGTERM and SIGQUIT run the same chain and exit with 128 + the signal.
void InstallSignalHandlers();
