// SPDX-License-Identifier: MIT
// The signals the program takes. A handler only notes what came and writes a
// byte to a pipe that the key wait and the pauses watch, so nothing the
// program was doing (a paint, a save) is cut in the middle: the meaning of a
// signal is carried out from the main loop.
//   SIGHUP, SIGTERM, SIGQUIT, SIGINT  end the program (128 + the signal)
//   SIGWINCH                          the terminal changed size
//   SIGTSTP                           stop, as Ctrl-Z does
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) run the crash
// handlers, which give back the terminal and the serial line, and then take
// their default action. Core dumps are off: the process holds security codes.
#pragma once

void InstallSignalHandlers();

// Readable once a signal was noted; the waits poll it beside their input.
int SignalWakeDescriptor();
// Empties the pipe (the notes themselves stay until taken).
void DrainSignalWake();

// The ending signal noted, 0 when none.
int EndSignalNoted();
// Notes an end as its signal would (a terminal that hung up without one).
void NoteEndSignal(int signal);
// Ends the program through the exit chain when an ending signal was noted.
void EndIfSignalled();

// Each returns true once per noted signal.
bool TakeResizeNoted();
bool TakeStopNoted();

// Functions run on a crash signal, newest first. They run inside the signal
// handler: async-signal-safe calls only.
using CrashHandler = void (*)();
void AddCrashHandler(CrashHandler handler);

// Stops the process as the terminal's suspend key would, until the shell
// continues it (fg); returns then.
void StopUntilContinued();
