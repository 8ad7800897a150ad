// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <algorithm>
#include <cstdio>

// Holds the text screen as an array of cells and turns written bytes into changes of the cells,
// the cursor and the window. WriteText passes its bytes to WriteChar, which acts on control bytes
// and gives the others to PutGlyph; at the window's right edge that goes on through LineFeed,
// which scrolls on the last row. Everything shares the one Console, whose window and cursor are in
// screen coordinates, while MoveCursor, CursorColumn and CursorRow convert to or from the window's
// own. ResetConsole has to run before any writing, because a zeroed Console has no valid window.
ConsoleState Console;

namespace {

BellRinger Ringer = nullptr;

constexpr uint8_t StartAttribute = 0x07;   // light grey on black, as a text screen starts

// Does no range check: callers keep x and y within 1 to 80 and 1 to 25.
ScreenCell& CellAt(int x, int y) { return Console.Cells[y - 1][x - 1]; }

// Both ends are included. The blanks take the current attribute, so cleared cells show the current
// background.
void FillRow(int y, int fromX, int toX) {
    for (int x = fromX; x <= toX; ++x) CellAt(x, y) = ScreenCell{' ', Console.Attribute};
}

// The window's rows move up by one; its last row comes in blank.
void ScrollWindowUp() {
    // Goes from the top down, so that each row is copied before it is overwritten.
    for (int y = Console.WindowTop; y < Console.WindowBottom; ++y)
        for (int x = Console.WindowLeft; x <= Console.WindowRight; ++x) CellAt(x, y) = CellAt(x, y + 1);
    FillRow(Console.WindowBottom, Console.WindowLeft, Console.WindowRight);
}

void LineFeed() {
    // The column stays as it is; only a carriage return or a wrap goes back to the left edge.
    if (Console.CursorY < Console.WindowBottom)
        ++Console.CursorY;
    else
        ScrollWindowUp();
}

void PutGlyph(uint8_t c) {
    CellAt(Console.CursorX, Console.CursorY) = ScreenCell{c, Console.Attribute};
    if (Console.CursorX < Console.WindowRight) {
        ++Console.CursorX;
        return;
    }
    // The wrap comes right after the last column is filled, so a glyph in the window's bottom
    // right cell scrolls the window at once.
    Console.CursorX = Console.WindowLeft;
    LineFeed();
}

void RingBell() {
    if (Ringer) Ringer();
}

constexpr uint8_t Bell = 0x07;

// Writes every byte but the bell; true when the bell was among them.
bool WriteWithoutBell(std::string_view text) {
    bool rang = false;
    for (char c : text) {
        if (static_cast<uint8_t>(c) == Bell)
            rang = true;
        else
            WriteChar(c);
    }
    return rang;
}

}   // namespace

void ResetConsole() {
    Console.WindowLeft = 1;
    Console.WindowTop = 1;
    Console.WindowRight = ScreenWidth;
    Console.WindowBottom = ScreenHeight;
    Console.Attribute = StartAttribute;
    for (auto& row : Console.Cells)
        for (auto& cell : row) cell = ScreenCell{' ', StartAttribute};
    Console.CursorX = 1;
    Console.CursorY = 1;
    Console.CursorVisible = true;
    Console.SnowCheck = false;
}

void SetWindow(int left, int top, int right, int bottom) {
    // A rectangle that is no window changes neither the window nor the cursor; WriteTextInWindow
    // counts on this.
    if (left < 1 || top < 1 || right > ScreenWidth || bottom > ScreenHeight || left > right || top > bottom) return;
    Console.WindowLeft = left;
    Console.WindowTop = top;
    Console.WindowRight = right;
    Console.WindowBottom = bottom;
    Console.CursorX = left;
    Console.CursorY = top;
}

void ClearScreen() {
    for (int y = Console.WindowTop; y <= Console.WindowBottom; ++y) FillRow(y, Console.WindowLeft, Console.WindowRight);
    Console.CursorX = Console.WindowLeft;
    Console.CursorY = Console.WindowTop;
}

void ClearToEndOfLine() { FillRow(Console.CursorY, Console.CursorX, Console.WindowRight); }

void InsertLine() {
    // Goes from the bottom up, the reverse of scrolling, so that no row is overwritten before it
    // has moved down.
    for (int y = Console.WindowBottom; y > Console.CursorY; --y)
        for (int x = Console.WindowLeft; x <= Console.WindowRight; ++x) CellAt(x, y) = CellAt(x, y - 1);
    FillRow(Console.CursorY, Console.WindowLeft, Console.WindowRight);
}

void MoveCursor(int column, int row) {
    // With a window starting at screen column 10, column 5 becomes 10 + 5 - 1 = 14.
    int x = Console.WindowLeft + column - 1;
    int y = Console.WindowTop + row - 1;
    if (x < Console.WindowLeft || x > Console.WindowRight || y < Console.WindowTop || y > Console.WindowBottom)
        return;   // a position outside the window is ignored, as the text screen did
    Console.CursorX = x;
    Console.CursorY = y;
}

int CursorColumn() { return Console.CursorX - Console.WindowLeft + 1; }
int CursorRow() { return Console.CursorY - Console.WindowTop + 1; }

void SetTextColours(int foreground, int background) {
    // Foreground 15 on background 1 gives 0x0F | 0x10 = 0x1F. The background keeps three bits, so
    // the top bit stays clear.
    Console.Attribute = static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}

void SetBellRinger(BellRinger ring) { Ringer = ring; }

void WriteChar(char ch) {
    uint8_t c = static_cast<uint8_t>(ch);
    switch (c) {
        case 0x0D: Console.CursorX = Console.WindowLeft; return;
        case 0x0A: LineFeed(); return;
        case 0x08:
            // Only the cursor moves; the cell it steps back to keeps its character.
            if (Console.CursorX > Console.WindowLeft) --Console.CursorX;
            return;
        case Bell: RingBell(); return;
        default: PutGlyph(c);
    }
}

// A damaged text full of bells must not hold the program up for one ring each.
void WriteText(std::string_view text) {
    if (WriteWithoutBell(text)) RingBell();
}

void WriteTextInWindow(int left, int top, int right, int bottom, std::string_view text) {
    const int windowLeft = Console.WindowLeft, windowTop = Console.WindowTop;
    const int windowRight = Console.WindowRight, windowBottom = Console.WindowBottom;
    const int x = Console.CursorX, y = Console.CursorY;
    SetWindow(left, top, right, bottom);
    // SetWindow has put the cursor at the top left, so a position that lies inside the rectangle
    // is put back.
    if (x >= Console.WindowLeft && x <= Console.WindowRight && y >= Console.WindowTop && y <= Console.WindowBottom) {
        Console.CursorX = x;
        Console.CursorY = y;
    }
    WriteText(text);
    // Restored field by field, since SetWindow would move the cursor away from where the text left
    // it.
    Console.WindowLeft = windowLeft;
    Console.WindowTop = windowTop;
    Console.WindowRight = windowRight;
    Console.WindowBottom = windowBottom;
}

void WriteLineBreak() {
    WriteChar('\r');
    WriteChar('\n');
}

void WriteInt(long value, int width) {
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    // 42 in a width of 5 gets three blanks first; a number as long as the width or longer gets
    // none and is written whole.
    for (int i = n; i < width; ++i) WriteChar(' ');
    WriteText(std::string_view(digits, static_cast<size_t>(n)));
}

void SetCursorVisible(bool visible) { Console.CursorVisible = visible; }
void SetSnowCheck(bool on) { Console.SnowCheck = on; }

std::string ScreenRowText(int row) {
    std::string text;
    if (row < 1 || row > ScreenHeight) return text;
    for (int x = 1; x <= ScreenWidth; ++x) text += static_cast<char>(CellAt(x, row).Char);
    return text;
}

static bool OnScreen(int column, int row) {
    return column >= 1 && column <= ScreenWidth && row >= 1 && row <= ScreenHeight;
}

// A position off the screen reads as 0 here and in ScreenAttribute, so no cell outside the array
// is touched.
uint8_t ScreenChar(int column, int row) { return OnScreen(column, row) ? CellAt(column, row).Char : 0; }
uint8_t ScreenAttribute(int column, int row) { return OnScreen(column, row) ? CellAt(column, row).Attribute : 0; }
