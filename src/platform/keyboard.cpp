// SPDX-License-Identifier: MIT
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/terminal_input.h"

namespace {

struct ScriptEntry {
    int Byte;
    std::function<void()> Check;   // when set, run instead of giving a byte
};

struct KeyboardState {
    bool Scripted = false;
    std::deque<ScriptEntry> ScriptQueue;
    std::vector<SoundEvent> Sounds;
};
KeyboardState Keyboard;

void RingConsoleBell() {
    ToneOn(ConsoleBellHertz);
    Pause(ConsoleBellMilliseconds);
    ToneOff();
}

// Before main, so that no text written to the console misses its bell.
[[maybe_unused]] const bool BellWired = (SetBellRinger(RingConsoleBell), true);

int NextScriptedByte() {
    while (!Keyboard.ScriptQueue.empty() && Keyboard.ScriptQueue.front().Check) {
        std::function<void()> check = std::move(Keyboard.ScriptQueue.front().Check);
        Keyboard.ScriptQueue.pop_front();
        check();
    }
    if (Keyboard.ScriptQueue.empty()) {
        std::fprintf(stderr, "\nscripted keyboard: the program asked for a key but the test gave no more keys\n");
        std::abort();
    }
    int b = Keyboard.ScriptQueue.front().Byte;
    Keyboard.ScriptQueue.pop_front();
    return b;
}

// Takes the last typed character off the screen. A line that ran past the
// window's right edge goes on at the next row, so at the window's left edge the
// character stands at the end of the row above.
void EraseTypedCharacter() {
    int width = Console.WindowRight - Console.WindowLeft + 1;
    if (CursorColumn() > 1 || CursorRow() == 1) {
        WriteText("\b \b");
        return;
    }
    int row = CursorRow() - 1;
    MoveCursor(width, row);
    WriteChar(' ');
    MoveCursor(width, row);
}

}   // namespace

int WaitKey() {
    if (Keyboard.Scripted) return NextScriptedByte();
    PresentScreen();
    return ReadTerminalKeyByte();
}

namespace {

constexpr int EscapeKey = 0x1B;

// False when Esc ended the line (only where escapeEnds says it may).
bool ReadLineInto(std::string& line, int maxLength, bool masked, bool escapeEnds) {
    line.clear();
    for (;;) {
        int c = WaitKey();
        if (c == 0) {   // an extended key has no place in a typed line
            WaitKey();
            continue;
        }
        if (c == EscapeKey && escapeEnds) return false;
        if (c == '\r') break;
        if (c == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                EraseTypedCharacter();
            }
            continue;
        }
        if (c < 0x20 || static_cast<int>(line.size()) >= maxLength) continue;
        line += static_cast<char>(c);
        WriteChar(masked ? '*' : static_cast<char>(c));
    }
    WriteLineBreak();
    return true;
}

}   // namespace

std::string ReadLine(int maxLength, bool masked) {
    std::string line;
    ReadLineInto(line, maxLength, masked, false);
    return line;
}

bool ReadLineOrEscape(std::string& line, int maxLength) { return ReadLineInto(line, maxLength, false, true); }

bool KeyWaiting() {
    if (Keyboard.Scripted) return !Keyboard.ScriptQueue.empty() && !Keyboard.ScriptQueue.front().Check;
    return TerminalActive() && TerminalKeyWaiting();
}

void ToneOn(int hertz) {
    if (Keyboard.Scripted) {
        Keyboard.Sounds.push_back({SoundKind::ToneOn, hertz});
        return;
    }
    PresentScreen();
    TerminalToneOn(hertz);
}

void ToneOff() {
    if (Keyboard.Scripted) {
        Keyboard.Sounds.push_back({SoundKind::ToneOff, 0});
        return;
    }
    TerminalToneOff();
}

void Pause(int milliseconds) {
    if (Keyboard.Scripted) {
        Keyboard.Sounds.push_back({SoundKind::Pause, milliseconds});
        return;
    }
    PresentScreen();
    SleepMilliseconds(milliseconds);
}

void UseScriptedKeyboard() {
    Keyboard.Scripted = true;
    Keyboard.ScriptQueue.clear();
}

bool ScriptedKeyboardActive() { return Keyboard.Scripted; }

void PushKeys(std::string_view bytes) {
    for (char c : bytes) Keyboard.ScriptQueue.push_back({static_cast<uint8_t>(c), nullptr});
}

void PushExtendedKey(int scanCode) {
    Keyboard.ScriptQueue.push_back({0, nullptr});
    Keyboard.ScriptQueue.push_back({scanCode & 0xFF, nullptr});
}

int PendingKeyBytes() {
    int n = 0;
    for (const ScriptEntry& e : Keyboard.ScriptQueue)
        if (!e.Check) ++n;
    return n;
}

void PushCheck(std::function<void()> action) { Keyboard.ScriptQueue.push_back({0, std::move(action)}); }

const std::vector<SoundEvent>& SoundLog() { return Keyboard.Sounds; }

void ClearSoundLog() { Keyboard.Sounds.clear(); }

int CountTones(int hertz) {
    int n = 0;
    for (const SoundEvent& e : Keyboard.Sounds)
        if (e.Kind == SoundKind::ToneOn && e.Value == hertz) ++n;
    return n;
}
