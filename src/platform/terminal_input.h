// SPDX-License-Identifier: MIT
// The keyboard side of the terminal: bytes read from the terminal, decoded into
// DOS keys (key_decoder.h), kept in a 15-key type-ahead buffer (key_buffer.h).
// The waits watch the signal pipe too (signals.h): an ending signal ends the
// program from here, a resize repaints, a stop (Ctrl-Z) suspends.
//
// Keys that come while the program waits for one are taken as they come;
// keys that come while it is busy (a pause, a tone, a beep) fill the
// type-ahead buffer, and one beyond its 15 is dropped with a beep, as the PC
// keyboard did. So a paste into a field arrives whole, and a flood of keys
// at a screen that beeps for each cannot hold the program for long.
#pragma once

struct TerminalInputHooks {
    void (*Repaint)();                 // the terminal changed size or came back from a stop
    void (*Suspend)();                 // gives the terminal back and stops until continued
    bool (*TakesKey)(int character);   // false while keys are typed blind (the window too small)
    void (*Bell)();                    // a key was dropped: the buffer was full
    // Work due while a key is awaited (a telephone line's progress): runs it when
    // due, gives the milliseconds until it is due again, -1 when there is none.
    int (*WaitTask)();
};

// Reads keys from fd (the terminal, or a pipe in tests) from now on.
void StartTerminalInput(int fd, TerminalInputHooks hooks);
void StopTerminalInput();

// The next key byte, in DOS form: a character, or 0 and then the scan code on
// the next call. Waits as long as it takes.
int NextTerminalKeyByte();
// Work that must never delay a key: run by the key wait only when no key is
// waiting, before it sleeps; it gives the milliseconds after which it wants
// to run again (the wait then wakes for it), -1 when only a key should wake
// it. nullptr: none.
void SetKeyIdleStep(int (*step)());
// Lets the time pass whole, taking what is typed meanwhile into the buffer.
void PassTerminalTime(int milliseconds);
// Keys in the type-ahead buffer now.
int TypeAheadCount();
// True when a key is already typed and waits to be taken: in the buffer, in
// the bytes read, or still in the terminal.
bool TerminalKeyWaiting();
