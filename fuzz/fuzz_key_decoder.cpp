// The key decoder fed any run of terminal inputs (characters and key codes,
// with pauses after an Esc): every key it gives is a plain byte, or 0 and a
// known scan code, and it never gives more than an Esc and one key at a time.
#include <cstddef>
#include <cstdint>

#include "platform/key_decoder.h"

namespace {

constexpr uint8_t Escape = 0x1B;

// The scan codes a DOS key can carry here: Ctrl-@, the Alt letters, F1 to F10,
// the cursor block, Shift-F1 to Shift-F10.
bool KnownScanCode(uint8_t code) {
    if (code == 0x03) return true;
    for (int letter = 'a'; letter <= 'z'; ++letter)
        if (AltLetterScanCode(letter) == code) return true;
    return (code >= 0x3B && code <= 0x44) || (code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C &&
                                              code != 0x4E) ||
           (code >= 0x54 && code <= 0x5D);
}

void CheckKeys(const KeyBytes& bytes) {
    if (bytes.Count < 0 || bytes.Count > 3) __builtin_trap();
    int i = 0;
    if (bytes.Count == 3 && bytes.Bytes[0] != Escape) __builtin_trap();
    if (bytes.Count == 3) i = 1;
    while (i < bytes.Count) {
        if (bytes.Bytes[i] == 0) {
            if (i + 1 >= bytes.Count || !KnownScanCode(bytes.Bytes[i + 1])) __builtin_trap();
            i += 2;
        } else {
            ++i;
        }
    }
}

}  // namespace

// Each input is five bytes: a kind (bit 0 key code, bit 1 a pause follows) and
// a 32-bit value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder{};
    for (size_t at = 0; at + 5 <= size; at += 5) {
        int32_t value = static_cast<int32_t>(data[at + 1] | data[at + 2] << 8 | data[at + 3] << 16 |
                                             static_cast<uint32_t>(data[at + 4]) << 24);
        // Mostly small values, where the characters and key codes are.
        if (!(data[at] & 4)) value &= 0x1FF;
        CheckKeys(FeedKeyDecoder(decoder, KeyInput{(data[at] & 1) != 0, value}));
        if (data[at] & 2) CheckKeys(EndKeyDecoderWait(decoder));
    }
    CheckKeys(EndKeyDecoderWait(decoder));
    if (decoder.EscapePending) __builtin_trap();
    return 0;
}
