// SPDX-License-Identifier: MIT
// The key decoder fed any run of terminal bytes, with the wait for more
// running out at any point: every key it gives is a character byte or an
// extended key with a scan code the PC keyboard has, it never gives more
// than three keys for one byte, it never holds more than its room, and once
// a wait has run out it holds nothing.
#include <cstddef>
#include <cstdint>

#include "platform/key_decoder.h"

namespace {

// The scan codes a DOS key can carry here: Ctrl-@, Shift-Tab, the Alt
// letters, and the function and cursor keys alone and with Shift, Ctrl, Alt.
bool KnownScanCode(uint8_t code) {
    if (code == 0x03) return true;
    for (int letter = 'a'; letter <= 'z'; ++letter)
        if (AltLetterScanCode(letter) == code) return true;
    for (int key = 0; key < static_cast<int>(PcKey::Count); ++key)
        for (int modifier = 0; modifier < 4; ++modifier)
            if (PcScanCode(static_cast<PcKey>(key), static_cast<Modifier>(modifier)) == code) return true;
    return false;
}

void CheckKeys(const DecodedKeys& keys, const KeyDecoder& decoder) {
    if (keys.Count < 0 || keys.Count > 3) __builtin_trap();
    for (int i = 0; i < keys.Count; ++i)
        if (keys.Keys[i].Char == 0 && !KnownScanCode(keys.Keys[i].Scan)) __builtin_trap();
    if (decoder.HeldCount < 0 || decoder.HeldCount >= MaxHeldKeyBytes) __builtin_trap();
}

}   // namespace

// Byte 0x01 followed by any byte b: the wait runs out when b is odd (b itself
// is then fed when b > 1); every other byte is fed as it is. The first byte
// chooses whether a terminal's own spelling is known as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearTerminalKeySequences();
    if (size > 0 && (data[0] & 1)) {
        AddTerminalKeySequence("\x1b[25~", {0, 0x54});
        AddTerminalKeySequence("\x1b[[Z", {0, 0x0F});
    }
    KeyDecoder decoder{};
    for (size_t at = 1; at < size; ++at) {
        if (data[at] == 0x01 && at + 1 < size) {
            uint8_t b = data[++at];
            if (b & 1) CheckKeys(ExpireKeyDecoder(decoder), decoder);
            if (b > 1) CheckKeys(FeedKeyByte(decoder, b), decoder);
            continue;
        }
        CheckKeys(FeedKeyByte(decoder, data[at]), decoder);
    }
    CheckKeys(ExpireKeyDecoder(decoder), decoder);
    if (decoder.HeldCount != 0) __builtin_trap();
    return 0;
}
