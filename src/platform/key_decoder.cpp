#include "platform/key_decoder.h"

#include "platform/cp437.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Enter = 0x0D;
constexpr uint8_t Backspace = 0x08;

struct KeyCodeScan {
    int KeyCode;
    uint8_t ScanCode;
};

constexpr KeyCodeScan ExtendedKeys[] = {
    {KEY_F(1), 0x3B},  {KEY_F(2), 0x3C},  {KEY_F(3), 0x3D},  {KEY_F(4), 0x3E},  {KEY_F(5), 0x3F},
    {KEY_F(6), 0x40},  {KEY_F(7), 0x41},  {KEY_F(8), 0x42},  {KEY_F(9), 0x43},  {KEY_F(10), 0x44},
    // Shift-F1 to Shift-F10 (xterm reports them as F13 to F22)
    {KEY_F(13), 0x54}, {KEY_F(14), 0x55}, {KEY_F(15), 0x56}, {KEY_F(16), 0x57}, {KEY_F(17), 0x58},
    {KEY_F(18), 0x59}, {KEY_F(19), 0x5A}, {KEY_F(20), 0x5B}, {KEY_F(21), 0x5C}, {KEY_F(22), 0x5D},
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50},  {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D},
    {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_HOME, 0x47},  {KEY_END, 0x4F},
    {KEY_IC, 0x52},    {KEY_DC, 0x53},
    // the keypad's corners with Num Lock off, and the vt220 names of Home and End
    {KEY_A1, 0x47},    {KEY_A3, 0x49},    {KEY_C1, 0x4F},    {KEY_C3, 0x51},
    {KEY_FIND, 0x47},  {KEY_SELECT, 0x4F},
};

// Scan codes of the letter keys A to Z on the PC keyboard.
constexpr uint8_t LetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// DOS gives Ctrl-@ (a typed 00h) as an extended key, so it cannot pose as the prefix.
constexpr uint8_t CtrlAtScanCode = 0x03;

void Append(KeyBytes& bytes, uint8_t byte) { bytes.Bytes[bytes.Count++] = byte; }

void AppendExtended(KeyBytes& bytes, uint8_t scanCode) {
    Append(bytes, 0);
    Append(bytes, scanCode);
}

void DecodeKeyCode(KeyBytes& bytes, int keyCode) {
    if (keyCode == KEY_ENTER) return Append(bytes, Enter);
    if (keyCode == KEY_BACKSPACE) return Append(bytes, Backspace);
    int scanCode = ScanCodeOfKey(keyCode);
    if (scanCode >= 0) AppendExtended(bytes, static_cast<uint8_t>(scanCode));
}

// Characters other than Esc, which the decoder holds back.
void DecodeCharacter(KeyBytes& bytes, int codePoint) {
    switch (codePoint) {
        case 0x00: return AppendExtended(bytes, CtrlAtScanCode);
        case 0x0A:
        case 0x0D: return Append(bytes, Enter);
        case 0x08:
        case 0x7F: return Append(bytes, Backspace);
    }
    if (codePoint > 0 && codePoint < 0x7F) return Append(bytes, static_cast<uint8_t>(codePoint));
    if (codePoint < 0xA0 || codePoint > 0x10FFFF) return;  // C1 controls, nothing typed
    int byte = UnicodeToCp437(static_cast<char32_t>(codePoint));
    if (byte >= 0x80) Append(bytes, static_cast<uint8_t>(byte));
}

}  // namespace

int ScanCodeOfKey(int keyCode) {
    for (const KeyCodeScan& key : ExtendedKeys)
        if (key.KeyCode == keyCode) return key.ScanCode;
    return -1;
}

int AltLetterScanCode(int letter) {
    if (letter >= 'a' && letter <= 'z') return LetterScanCodes[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return LetterScanCodes[letter - 'A'];
    return -1;
}

KeyBytes FeedKeyDecoder(KeyDecoder& decoder, KeyInput input) {
    KeyBytes bytes{};
    bool afterEscape = decoder.EscapePending;
    decoder.EscapePending = false;
    if (!input.IsKeyCode && input.Value == Escape) {
        if (afterEscape) Append(bytes, Escape);
        decoder.EscapePending = true;
        return bytes;
    }
    if (afterEscape && !input.IsKeyCode) {
        int altScan = AltLetterScanCode(input.Value);
        if (altScan >= 0) {
            AppendExtended(bytes, static_cast<uint8_t>(altScan));
            return bytes;
        }
    }
    if (afterEscape) Append(bytes, Escape);
    if (input.IsKeyCode)
        DecodeKeyCode(bytes, input.Value);
    else
        DecodeCharacter(bytes, input.Value);
    return bytes;
}

KeyBytes EndKeyDecoderWait(KeyDecoder& decoder) {
    KeyBytes bytes{};
    if (decoder.EscapePending) Append(bytes, Escape);
    decoder.EscapePending = false;
    return bytes;
}
