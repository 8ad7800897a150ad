// SPDX-License-Identifier: MIT
// The operations every screen uses: colour schemes, key reading, the message
// line, boxes, the beep and the cursor shape.
#pragma once
#include <cstdint>
#include <string_view>
#include "core/real48.h"

enum ColourScheme { Normal, Highlight, Heading, Prompt, Title };

enum BoxStyle { SingleBox = 0, DoubleBox = 1, ShadeBox = 2 };

// Scan codes of the extended keys the program uses (the byte after the 0).
enum KeyCode : int {
    KeyAltP = 0x19,
    KeyF1 = 0x3B,
    KeyF2 = 0x3C,
    KeyF3 = 0x3D,
    KeyF4 = 0x3E,
    KeyF5 = 0x3F,
    KeyF6 = 0x40,
    KeyF7 = 0x41,
    KeyF8 = 0x42,
    KeyF9 = 0x43,
    KeyF10 = 0x44,
    KeyHome = 0x47,
    KeyUp = 0x48,
    KeyPgUp = 0x49,
    KeyLeft = 0x4B,
    KeyRight = 0x4D,
    KeyEnd = 0x4F,
    KeyDown = 0x50,
    KeyPgDn = 0x51,
    KeyIns = 0x52,
    KeyDel = 0x53,
};
constexpr int KeyBackspace = 0x08;
constexpr int KeyEnter = 0x0D;
constexpr int KeyEscape = 0x1B;

// A key as read: its code and whether it came as an extended key (a 0 byte
// and then its scan code), so that F1 and ';' share the code 0x3B but not the flag.
struct KeyPress {
    int Code = 0;
    bool Extended = false;
};
constexpr KeyPress ExtendedKey(int code) { return {code, true}; }
constexpr bool operator==(KeyPress a, KeyPress b) { return a.Code == b.Code && a.Extended == b.Extended; }
// A typed character, not an extended key that shares its code.
constexpr bool IsCharacterKey(KeyPress key, int code) { return !key.Extended && key.Code == code; }

// What the screen kit keeps between calls: the scheme pairs in use, whether
// the cursor is hidden, and a beep owed to keys typed behind a refused one.
struct ScreenKitState {
    bool MonoDisplay = true;   // the monochrome pair of every colour scheme
    bool CursorHidden = false;   // kept by CursorOn and CursorOff
    bool BeepOwed = false;
};
// The one record, owned by the screen kit for the run.
const ScreenKitState& ScreenKit();
// LoadAll sets it from the settings.
void SetMonoDisplay(bool mono);
// Back to the start of a run: colour pairs as given, cursor shown, no beep owed.
void ResetScreenKit(bool mono);

void UseScheme(ColourScheme scheme);
KeyPress ReadKeyCode();
void WaitAnyKey();
void ClearMessageLine();
void ShowMessage(std::string_view text);
void DrawBox(BoxStyle style, int left, int top, int right, int bottom);
void Beep();
// For a key refused while more keys are typed behind it (a paste into a full
// field): the beep is owed, not sounded, so that no beep's pause holds up the
// keys behind or lets them overflow the type-ahead buffer. The owed beep
// sounds once, at the first key read that finds no key waiting, or when the
// caller's input ends (SoundOwedBeep): one beep for the whole backlog.
void BeepOnceForKeysBehind();
void SoundOwedBeep();
void FullScreenWindow();
bool IsColourAdapter();
void SetCursorShape(uint8_t start, uint8_t end);
void CursorOn();
void CursorOff();

// A row written aside from what a screen is doing (the modem's echo on row 2).
// BeginAsideRow keeps the window, cursor and colours in force, takes the whole
// screen as the window and puts the cursor at column 1 of the screen row;
// EndAside puts back what it kept.
struct ScreenPlace {
    int WindowLeft, WindowTop, WindowRight, WindowBottom;
    int Column, Row;   // screen coordinates
    uint8_t Attribute;
};
ScreenPlace BeginAsideRow(int row);
void EndAside(const ScreenPlace& kept);
// Writes the text aside on the screen row, cleared in Normal from column 1, in the scheme given.
void WriteAsideRow(int row, ColourScheme scheme, std::string_view text);

// Numbers at the cursor, fixed point, right-aligned in width (wider when needed).
void WriteReal(Real48 value, int width, int decimals);
