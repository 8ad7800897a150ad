// SPDX-License-Identifier: MIT
// The text screen as the program sees it: an 80 x 25 array of code page 437
// cells with DOS attributes, an output window, a cursor and the current colours.
// Every screen operation works on this model only; the terminal backend shows it
// when the program is about to wait (a key read, a pause, a tone, the end).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int ScreenWidth = 80;
constexpr int ScreenHeight = 25;

struct ScreenCell {
    uint8_t Char;        // code page 437
    uint8_t Attribute;   // foreground + 16 x background
};

struct ConsoleState {
    ScreenCell Cells[ScreenHeight][ScreenWidth];            // [row - 1][column - 1]
    int WindowLeft, WindowTop, WindowRight, WindowBottom;   // screen coordinates, 1-based
    int CursorX, CursorY;                                   // screen coordinates, 1-based
    uint8_t Attribute;                                      // colours of text written from now on
    bool CursorVisible;
    bool SnowCheck;   // kept and shown; changes nothing on a terminal
};

extern ConsoleState Console;

// Whole screen as the window, blanks in light grey on black, cursor home and visible.
void ResetConsole();

// Positions below are 1-based and relative to the current window.
void SetWindow(int left, int top, int right, int bottom);
void ClearScreen();        // the window, in the current background; cursor to its top left
void ClearToEndOfLine();   // cursor stays
void InsertLine();         // empty row at the cursor's row; the window's last row is lost
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();
void SetTextColours(int foreground, int background);

// Writing moves the cursor on; past the window's right edge it goes on at the next
// row, past its last row the window scrolls up. The control bytes act on the
// window as a DOS console window takes them: 0Dh returns to its first column, 08h
// goes one column back but never left of its first column, 0Ah goes one row down
// (scrolling the window on its last row), 07h rings the bell and writes nothing.
// A text rings the bell once however many 07h it holds.
void WriteChar(char c);
void WriteText(std::string_view text);
void WriteLineBreak();
void WriteInt(long value, int width);   // right-aligned, widened when too long

// Writes text at the cursor with the rectangle (screen coordinates) as its output
// window, as WriteText does in a window of its own: the control bytes and the
// scrolling act on the rectangle only. The window in force stays, and the cursor
// stays where the text left it. A cursor outside the rectangle starts at its top
// left; a rectangle that is no window writes in the window in force. Meant for a
// rectangle inside the window in force.
void WriteTextInWindow(int left, int top, int right, int bottom, std::string_view text);

// The bell of 07h: the PC speaker's pitch and length.
constexpr int ConsoleBellHertz = 896;
constexpr int ConsoleBellMilliseconds = 150;
// What sounds the bell: the keyboard's speaker, which sets it (keyboard.cpp),
// so that the model needs nothing of the layer above the screen. Without one
// the bell is silent.
using BellRinger = void (*)();
void SetBellRinger(BellRinger ring);

void SetCursorVisible(bool visible);
void SetSnowCheck(bool on);

// Reading the model back (tests, the terminal backend, the last-screen dump).
// Coordinates here are screen coordinates, 1-based, whatever the window.
std::string ScreenRowText(int row);   // the 80 code page 437 bytes of the row
uint8_t ScreenChar(int column, int row);
uint8_t ScreenAttribute(int column, int row);
