// The real terminal behind the console model (ncursesw).
#pragma once

// Takes over the terminal: locale, raw keys, colours, cursor. Returns false when
// standard input or output is not a terminal. Adds the exit handler that gives
// the terminal back and prints the last text screen on the normal screen.
bool StartTerminal();
bool TerminalActive();

// Shows the console model on the terminal (called before every wait).
void PresentScreen();

// Next key byte from the terminal, in DOS form (0 + scan code for extended keys).
int ReadTerminalKeyByte();

// Tones: the PC speaker on a Linux virtual console, the terminal bell elsewhere.
void TerminalToneOn(int hertz);
void TerminalToneOff();
