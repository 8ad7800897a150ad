// SPDX-License-Identifier: MIT
// The program's end: exit handlers run newest first, then the process exits.
// Signals reach it from the main loop (see signals.h), never from a handler.
#pragma once
#include <string_view>

using ExitHandler = void (*)();

void AddExitHandler(ExitHandler handler);

// Runs the exit handlers (newest first), writes the exit message, then ends
// the process with the code.
[[noreturn]] void EndProgram(int code);

// A line for standard error when the program ends, after the exit handlers
// (the terminal is given back by then): why a device could not be used, say.
// A text noted before is kept once; what does not fit in a few lines is lost.
void NoteAtExit(std::string_view text);

// A line for standard error, written after the exit handlers have given the
// terminal back (the cause of a run-time error). The last one set is written.
void SetExitMessage(std::string_view text);
