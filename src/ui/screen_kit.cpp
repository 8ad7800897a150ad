// SPDX-License-Identifier: MIT
#include "ui/screen_kit.h"

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

ScreenKitState Kit;

struct ColourPair {
    uint8_t Foreground;
    uint8_t Background;
};

struct SchemeColours {
    ColourPair Colour;
    ColourPair Mono;
};

// Indexed by ColourScheme, so the rows must stay in the order of its values.
constexpr SchemeColours SchemeTable[] = {
    /* Normal    */ {{14, 1}, {7, 0}},
    /* Highlight */ {{0, 5}, {0, 7}},
    /* Heading   */ {{10, 1}, {15, 0}},
    /* Prompt    */ {{11, 1}, {15, 7}},
    /* Title     */ {{15, 1}, {7, 0}},
};

struct BoxCharacters {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

constexpr BoxCharacters BoxTable[] = {
    /* SingleBox */ {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    /* DoubleBox */ {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    /* ShadeBox  */ {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
};

constexpr char AnyKeyPrompt[] = "                      Strike any key to continue... ";

void PutAt(int column, int row, uint8_t c) {
    MoveCursor(column, row);
    WriteChar(static_cast<char>(c));
}

}   // namespace

const ScreenKitState& ScreenKit() { return Kit; }

void SetMonoDisplay(bool mono) { Kit.MonoDisplay = mono; }

void ResetScreenKit(bool mono) { Kit = {mono, false, false}; }

void UseScheme(ColourScheme scheme) {
    const SchemeColours& s = SchemeTable[scheme];
    const ColourPair& pair = Kit.MonoDisplay ? s.Mono : s.Colour;
    SetTextColours(pair.Foreground, pair.Background);
}

KeyPress ReadKeyCode() {
    if (Kit.BeepOwed && !KeyWaiting()) SoundOwedBeep();
    KeyPress key{WaitKey(), false};
    if (key.Code == 0) key = ExtendedKey(WaitKey());
    return key;
}

void WaitAnyKey() {
    MoveCursor(1, 25);
    UseScheme(Heading);
    WriteText(AnyKeyPrompt);
    ReadKeyCode();
    UseScheme(Normal);
}

void ClearMessageLine() {
    MoveCursor(1, 24);
    UseScheme(Normal);
    ClearToEndOfLine();
    MoveCursor(1, 24);
}

void ShowMessage(std::string_view text) {
    // Cut to 80 characters to keep the message on its row.
    std::string_view shown = text.substr(0, 80);
    ClearMessageLine();
    UseScheme(Heading);
    WriteText(shown);
    UseScheme(Normal);
}

void DrawBox(BoxStyle style, int left, int top, int right, int bottom) {
    const BoxCharacters& b = BoxTable[style];
    for (int x = left + 1; x <= right - 1; ++x) PutAt(x, top, b.Horizontal);
    for (int x = left + 1; x <= right - 1; ++x) PutAt(x, bottom, b.Horizontal);
    for (int y = top + 1; y <= bottom - 1; ++y) {
        PutAt(right, y, b.Vertical);
        PutAt(left, y, b.Vertical);
    }
    PutAt(right, top, b.TopRight);
    PutAt(left, top, b.TopLeft);
    PutAt(right, bottom, b.BottomRight);
    PutAt(left, bottom, b.BottomLeft);
}

void Beep() {
    ToneOn(1000);
    Pause(150);
    ToneOff();
    Pause(50);
    ToneOn(800);
    Pause(150);
    ToneOff();
}

void BeepOnceForKeysBehind() {
    Kit.BeepOwed = true;
    if (!KeyWaiting()) SoundOwedBeep();
}

void SoundOwedBeep() {
    if (!Kit.BeepOwed) return;
    Kit.BeepOwed = false;
    Beep();
}

void FullScreenWindow() { SetWindow(1, 1, ScreenWidth, ScreenHeight); }

// A terminal is always a colour adapter; the monochrome setting only picks the
// schemes' monochrome pairs.
bool IsColourAdapter() { return true; }

void SetCursorShape(uint8_t start, uint8_t end) {
    // A start line past the cell's last scan line hides the cursor.
    SetCursorVisible(!(start > end && start >= 14));
}

void CursorOn() {
    if (IsColourAdapter())
        SetCursorShape(6, 7);
    else
        SetCursorShape(12, 13);
    Kit.CursorHidden = false;
}

void CursorOff() {
    SetCursorShape(14, 0);
    Kit.CursorHidden = true;
}

ScreenPlace BeginAsideRow(int row) {
    ScreenPlace kept{Console.WindowLeft, Console.WindowTop, Console.WindowRight, Console.WindowBottom,
                     Console.CursorX,    Console.CursorY,   Console.Attribute};
    FullScreenWindow();
    MoveCursor(1, row);
    return kept;
}

void EndAside(const ScreenPlace& kept) {
    SetWindow(kept.WindowLeft, kept.WindowTop, kept.WindowRight, kept.WindowBottom);
    // The saved position counts from the screen's corner but MoveCursor counts from the window's,
    // so the window is restored first. Column 30 in a window starting at 22 becomes 9.
    MoveCursor(kept.Column - kept.WindowLeft + 1, kept.Row - kept.WindowTop + 1);
    // The low four bits are the foreground, the rest the background: 0x1E gives 14 on 1.
    SetTextColours(kept.Attribute & 0x0F, kept.Attribute >> 4);
}

void WriteAsideRow(int row, ColourScheme scheme, std::string_view text) {
    ScreenPlace kept = BeginAsideRow(row);
    UseScheme(Normal);
    ClearToEndOfLine();
    UseScheme(scheme);
    WriteText(text);
    EndAside(kept);
}

void WriteReal(Real48 value, int width, int decimals) { WriteText(FormatFixed(value, width, decimals)); }
