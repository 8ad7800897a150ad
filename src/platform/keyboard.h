// SPDX-License-Identifier: MIT
// Keys, tones and pauses. Keys arrive as the DOS keyboard delivered them: a
// plain character byte, or a 0 byte followed by the scan code on the next call.
// Two backends: the real terminal (see terminal.h) and a scripted queue for
// tests, which makes pauses and tones instant and records them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Waits for the next key byte, no echo. The screen model is shown first.
int WaitKey();

// Reads a line with echo at the cursor in the current colours: Backspace erases,
// Enter ends it and moves the cursor to the start of the next row. At most
// maxLength characters are taken; further ones are dropped without echo.
// A masked line echoes one asterisk per character.
std::string ReadLine(int maxLength = 255, bool masked = false);
// The same, where Esc is the way back: false when Esc was struck (the line
// then holds what was typed before it, and no line break is written).
bool ReadLineOrEscape(std::string& line, int maxLength = 255);

// True when a key is already typed and waits (type-ahead, a paste): the next
// WaitKey returns at once.
bool KeyWaiting();

void ToneOn(int hertz);
void ToneOff();
void Pause(int milliseconds);

// --- scripted backend (tests) ---
void UseScriptedKeyboard();   // headless: no terminal is touched
bool ScriptedKeyboardActive();
void PushKeys(std::string_view bytes);   // plain characters, in order
void PushExtendedKey(int scanCode);      // a 0 byte and the scan code
int PendingKeyBytes();
// Runs the action when the program reaches this point of the script (before it
// takes the next key): a test looks at the screen in the middle of a run.
void PushCheck(std::function<void()> action);
// KeyWaiting is true while the next entry of the script is a key byte.
// When the queue is empty and the program asks for a key, the scripted backend
// writes a clear message on standard error and aborts: a test never hangs.

enum class SoundKind { ToneOn, ToneOff, Pause };
struct SoundEvent {
    SoundKind Kind;
    int Value;   // hertz for ToneOn, milliseconds for Pause, 0 for ToneOff
};
const std::vector<SoundEvent>& SoundLog();   // what the scripted backend recorded
void ClearSoundLog();
int CountTones(int hertz);   // ToneOn events of that pitch
