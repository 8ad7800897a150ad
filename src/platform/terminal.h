// SPDX-License-Identifier: MIT
// The real terminal behind the console model (ncursesw).
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal_colours.h"

// Takes over the terminal: locale, raw keys, colours, cursor. Returns false when
// standard input or output is not a terminal. Adds the exit handler that gives
// the terminal back and prints the last text screen on the normal screen.
bool StartTerminal();
bool TerminalActive();
// Why the last StartTerminal failed, as one line for the user (no line end).
const char* TerminalStartError();

// Shows the console model on the terminal (called before every wait).
void PresentScreen();

// Next key byte from the terminal, in DOS form (0 + scan code for extended keys).
// While it waits, a resize repaints, Ctrl-Z suspends and an ending signal ends
// the program (see terminal_input.h).
int ReadTerminalKeyByte();

// Work of the platform that goes on while the program waits for a key (a line
// without a modem reading its child's output and pacing its keys). The task is
// run when the time it asked for has passed, also between keys, and returns
// how many milliseconds it may rest next. nullptr: no task.
using KeyWaitTask = int (*)();
void SetKeyWaitTask(KeyWaitTask task);

// Tones: the PC speaker on a Linux virtual console, the terminal bell elsewhere.
void TerminalToneOn(int hertz);
void TerminalToneOff();

// A pause that keeps its length; keys typed meanwhile go to the type-ahead
// buffer, and an ending signal ends the program from here.
void SleepMilliseconds(int milliseconds);

// The last text screen as the exit handler prints it: rows as UTF-8 without
// trailing blanks, each ended by a line feed, empty rows at the end left out
// (so an empty screen gives nothing).
std::string LastScreenText();
