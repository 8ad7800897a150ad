// SPDX-License-Identifier: MIT
#include "platform/key_decoder.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Enter = 0x0D;
constexpr uint8_t Backspace = 0x08;

// DOS gives Ctrl-@ (a typed 00h) as an extended key, so it cannot pose as the prefix.
constexpr uint8_t CtrlAtScanCode = 0x03;

// Scan codes of the letter keys A to Z on the PC keyboard.
constexpr uint8_t LetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The PC's scan code of each key: alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t ScanCodes[static_cast<int>(PcKey::Count)][4] = {
    /* F1  */ {0x3B, 0x54, 0x5E, 0x68},
    /* F2  */ {0x3C, 0x55, 0x5F, 0x69},
    /* F3  */ {0x3D, 0x56, 0x60, 0x6A},
    /* F4  */ {0x3E, 0x57, 0x61, 0x6B},
    /* F5  */ {0x3F, 0x58, 0x62, 0x6C},
    /* F6  */ {0x40, 0x59, 0x63, 0x6D},
    /* F7  */ {0x41, 0x5A, 0x64, 0x6E},
    /* F8  */ {0x42, 0x5B, 0x65, 0x6F},
    /* F9  */ {0x43, 0x5C, 0x66, 0x70},
    /* F10 */ {0x44, 0x5D, 0x67, 0x71},
    /* F11 */ {0x85, 0x87, 0x89, 0x8B},
    /* F12 */ {0x86, 0x88, 0x8A, 0x8C},
    /* Up    */ {0x48, 0x48, 0x8D, 0x98},
    /* Down  */ {0x50, 0x50, 0x91, 0xA0},
    /* Left  */ {0x4B, 0x4B, 0x73, 0x9B},
    /* Right */ {0x4D, 0x4D, 0x74, 0x9D},
    /* Home  */ {0x47, 0x47, 0x77, 0x97},
    /* End   */ {0x4F, 0x4F, 0x75, 0x9F},
    /* PgUp  */ {0x49, 0x49, 0x84, 0x99},
    /* PgDn  */ {0x51, 0x51, 0x76, 0xA1},
    /* Ins   */ {0x52, 0x52, 0x92, 0xA2},
    /* Del   */ {0x53, 0x53, 0x93, 0xA3},
    /* keypad 5 with Num Lock off */ {0x4C, 0x4C, 0x8F, 0x00},
    /* Shift-Tab */ {0x0F, 0x0F, 0x0F, 0x0F},
};

struct NumberKey {
    int Number;
    PcKey Key;
};
// CSI n ~ (xterm, vt220, rxvt, the Linux console).
constexpr NumberKey TildeKeys[] = {
    {1, PcKey::Home}, {2, PcKey::Ins},  {3, PcKey::Del},  {4, PcKey::End},  {5, PcKey::PgUp},
    {6, PcKey::PgDn}, {7, PcKey::Home}, {8, PcKey::End},  {11, PcKey::F1},  {12, PcKey::F2},
    {13, PcKey::F3},  {14, PcKey::F4},  {15, PcKey::F5},  {17, PcKey::F6},  {18, PcKey::F7},
    {19, PcKey::F8},  {20, PcKey::F9},  {21, PcKey::F10}, {23, PcKey::F11}, {24, PcKey::F12},
};

struct LetterKey {
    char Final;
    PcKey Key;
};
// CSI 1;m X and SS3 X.
constexpr LetterKey LetterKeys[] = {
    {'A', PcKey::Up},     {'B', PcKey::Down}, {'C', PcKey::Right},   {'D', PcKey::Left}, {'E', PcKey::Center},
    {'G', PcKey::Center}, {'F', PcKey::End},  {'H', PcKey::Home},    {'P', PcKey::F1},   {'Q', PcKey::F2},
    {'R', PcKey::F3},     {'S', PcKey::F4},   {'Z', PcKey::BackTab},
};

struct LetterCharacter {
    char Final;
    char Typed;
};
// SS3 X of the numeric keypad in application mode.
constexpr LetterCharacter KeypadCharacters[] = {
    {'p', '0'}, {'q', '1'},  {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'},
    {'y', '9'}, {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
};

struct SequenceKey {
    const char* Sequence;
    DosKey Key;
};
// Spellings outside the grammar of CSI and SS3: the Linux console's F1 to F5.
constexpr SequenceKey FixedSequences[] = {
    {"\x1b[[A", {0, 0x3B}}, {"\x1b[[B", {0, 0x3C}}, {"\x1b[[C", {0, 0x3D}},
    {"\x1b[[D", {0, 0x3E}}, {"\x1b[[E", {0, 0x3F}},
};

struct TerminalSequence {
    std::string Sequence;
    DosKey Key;
};
std::vector<TerminalSequence> TerminalSequences;

void Append(DecodedKeys& keys, DosKey key) {
    if (keys.Count < static_cast<int>(std::size(keys.Keys))) keys.Keys[keys.Count++] = key;
}

void AppendAll(DecodedKeys& keys, const DecodedKeys& more) {
    for (int i = 0; i < more.Count; ++i) Append(keys, more.Keys[i]);
}

DosKey Plain(uint8_t c) { return {c, 0}; }
DosKey Extended(uint8_t scan) { return {0, scan}; }

void AppendScan(DecodedKeys& keys, uint8_t scan) {
    if (scan != 0) Append(keys, Extended(scan));   // a key the PC did not have is dropped
}

void Reset(KeyDecoder& decoder) { decoder.HeldCount = 0; }

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// --- single bytes and UTF-8 ---

void DecodeCharacter(DecodedKeys& keys, uint32_t codePoint) {
    switch (codePoint) {
        case 0x00: return AppendScan(keys, CtrlAtScanCode);
        case 0x0A:
        case 0x0D: return Append(keys, Plain(Enter));
        case 0x08:
        case 0x7F: return Append(keys, Plain(Backspace));
    }
    if (codePoint < 0x7F) return Append(keys, Plain(static_cast<uint8_t>(codePoint)));
    if (codePoint < 0xA0 || codePoint > 0x10FFFF) return;   // C1 controls, nothing typed
    int byte = UnicodeToCp437(static_cast<char32_t>(codePoint));
    if (byte >= 0x80) Append(keys, Plain(static_cast<uint8_t>(byte)));
}

// Bytes that follow a UTF-8 lead byte, and the range its first follower must be
// in (which shuts out overlong forms, surrogates and values beyond Unicode).
struct LeadByte {
    int Followers;
    uint8_t FirstLow, FirstHigh;
};

LeadByte LeadOf(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

uint32_t CodePointOf(const uint8_t* bytes, int count) {
    static constexpr uint8_t LeadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t value = bytes[0] & LeadMask[count - 1];
    for (int i = 1; i < count; ++i) value = (value << 6) | (bytes[i] & 0x3F);
    return value;
}

// --- escape sequences ---

Modifier ModifierOfParameter(int m) {
    if (m < 2) return Modifier::None;
    int bits = m - 1;   // xterm: 1 Shift, 2 Alt, 4 Ctrl
    if (bits & 2) return Modifier::Alt;
    if (bits & 4) return Modifier::Ctrl;
    return Modifier::Shift;
}

bool FindLetterKey(uint8_t final, PcKey& key) {
    for (const LetterKey& entry : LetterKeys)
        if (entry.Final == final) {
            key = entry.Key;
            return true;
        }
    return false;
}

// Reads "n;m" from CSI parameter bytes: at most two numbers, digits only.
bool ReadParameters(const uint8_t* bytes, int count, int& first, int& second) {
    first = -1;
    second = -1;
    int* current = &first;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] == ';') {
            if (current == &second) return false;
            current = &second;
            continue;
        }
        if (!IsDigit(bytes[i])) return false;
        *current = (*current < 0 ? 0 : *current) * 10 + (bytes[i] - '0');
        if (*current > 999) return false;
    }
    return true;
}

// A whole CSI sequence (ESC [ parameters final): its key, if it names one.
void DecodeCsi(DecodedKeys& keys, const uint8_t* bytes, int count) {
    uint8_t final = bytes[count - 1];
    int number = 0, modifier = 0;
    if (!ReadParameters(bytes + 2, count - 3, number, modifier)) return;
    // rxvt names the modifiers by the final byte: $ Shift, ^ Ctrl, @ Ctrl-Shift.
    Modifier rxvt = final == '$' ? Modifier::Shift : (final == '^' || final == '@') ? Modifier::Ctrl : Modifier::None;
    if (final == '~' || rxvt != Modifier::None) {
        for (const NumberKey& entry : TildeKeys)
            if (entry.Number == number)
                AppendScan(keys, PcScanCode(entry.Key, rxvt != Modifier::None ? rxvt : ModifierOfParameter(modifier)));
        return;
    }
    if (final >= 'a' && final <= 'd' && number < 0) {   // rxvt's Shift with the arrows
        static constexpr PcKey Arrows[4] = {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left};
        return AppendScan(keys, PcScanCode(Arrows[final - 'a'], Modifier::Shift));
    }
    PcKey key;
    if (FindLetterKey(final, key) && number <= 1) AppendScan(keys, PcScanCode(key, ModifierOfParameter(modifier)));
}

// A whole SS3 sequence (ESC O, an optional modifier digit, final).
void DecodeSs3(DecodedKeys& keys, const uint8_t* bytes, int count) {
    uint8_t final = bytes[count - 1];
    int modifier = count == 4 ? bytes[2] - '0' : 1;
    if (count > 4) return;
    if (final >= 'a' && final <= 'd') {   // rxvt's Ctrl with the arrows
        static constexpr PcKey Arrows[4] = {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left};
        return AppendScan(keys, PcScanCode(Arrows[final - 'a'], Modifier::Ctrl));
    }
    PcKey key;
    if (FindLetterKey(final, key)) return AppendScan(keys, PcScanCode(key, ModifierOfParameter(modifier)));
    for (const LetterCharacter& entry : KeypadCharacters)
        if (entry.Final == final && count == 3) return Append(keys, Plain(static_cast<uint8_t>(entry.Typed)));
}

// Esc and one byte: a digit is a function key (Esc 0 is F10), a letter is Alt with it.
bool DecodeEscapePair(DecodedKeys& keys, uint8_t c) {
    if (IsDigit(c)) {
        AppendScan(keys, PcScanCode(c == '0' ? PcKey::F10 : static_cast<PcKey>(c - '1'), Modifier::None));
        return true;
    }
    if (IsLetter(c)) {
        AppendScan(keys, static_cast<uint8_t>(AltLetterScanCode(c)));
        return true;
    }
    return false;
}

enum class Match {
    Partial,          // may become a key: hold on
    Complete,         // a whole key (or a whole sequence naming none)
    EscapeThenRest,   // the Esc key, and the last byte starts anew
    DropThenRest,     // a sequence cut off: dropped, the last byte starts anew
};

enum class Spelled { No, Prefix, Whole };

// Exact spellings, those of the terminal first.
Spelled MatchSpelled(const uint8_t* bytes, int count, DecodedKeys& keys) {
    Spelled result = Spelled::No;
    auto check = [&](const char* sequence, size_t length, DosKey key) {
        if (result == Spelled::Whole || length < static_cast<size_t>(count) ||
            std::memcmp(sequence, bytes, static_cast<size_t>(count)) != 0)
            return;
        if (length > static_cast<size_t>(count)) {
            result = Spelled::Prefix;
            return;
        }
        result = Spelled::Whole;
        if (key.Char != 0 || key.Scan != 0) Append(keys, key);
    };
    for (const TerminalSequence& entry : TerminalSequences)
        check(entry.Sequence.data(), entry.Sequence.size(), entry.Key);
    for (const SequenceKey& entry : FixedSequences) check(entry.Sequence, std::strlen(entry.Sequence), entry.Key);
    return result;
}

bool IsCsiMiddle(uint8_t c) { return c >= 0x20 && c <= 0x3F; }
bool IsCsiFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

Match MatchEscape(const uint8_t* bytes, int count, DecodedKeys& keys) {
    switch (MatchSpelled(bytes, count, keys)) {
        case Spelled::Whole: return Match::Complete;
        case Spelled::Prefix: return Match::Partial;
        case Spelled::No: break;
    }
    uint8_t introducer = bytes[1];
    uint8_t last = bytes[count - 1];
    if (count == 2) {
        if (introducer == '[' || introducer == 'O') return Match::Partial;
        return DecodeEscapePair(keys, introducer) ? Match::Complete : Match::EscapeThenRest;
    }
    if (introducer == '[') {
        // rxvt's Shift form ends in "$", which is a middle byte by the grammar.
        if (last == '$' && IsDigit(bytes[count - 2])) {
            DecodeCsi(keys, bytes, count);
            return Match::Complete;
        }
        if (IsCsiMiddle(last)) return Match::Partial;
        if (!IsCsiFinal(last)) return Match::DropThenRest;
        DecodeCsi(keys, bytes, count);
        return Match::Complete;
    }
    // SS3
    if (IsDigit(last) && count == 3) return Match::Partial;
    if (!IsCsiFinal(last)) return Match::DropThenRest;
    DecodeSs3(keys, bytes, count);
    return Match::Complete;
}

DecodedKeys FeedEscape(KeyDecoder& decoder, uint8_t byte) {
    DecodedKeys keys{};
    decoder.Held[decoder.HeldCount++] = byte;
    switch (MatchEscape(decoder.Held, decoder.HeldCount, keys)) {
        case Match::Partial:
            if (decoder.HeldCount == MaxHeldKeyBytes) {   // too long to be a key
                Reset(decoder);
                decoder.Discarding = true;
            }
            return keys;
        case Match::Complete: Reset(decoder); return keys;
        case Match::EscapeThenRest: Append(keys, Plain(Escape)); break;
        case Match::DropThenRest: break;
    }
    Reset(decoder);
    AppendAll(keys, FeedKeyByte(decoder, byte));
    return keys;
}

DecodedKeys FeedUtf8(KeyDecoder& decoder, uint8_t byte) {
    DecodedKeys keys{};
    LeadByte lead = LeadOf(decoder.Held[0]);
    bool fits =
        decoder.HeldCount == 1 ? (byte >= lead.FirstLow && byte <= lead.FirstHigh) : (byte >= 0x80 && byte <= 0xBF);
    if (!fits) {
        Reset(decoder);   // the character is cut off: one dropped key
        return FeedKeyByte(decoder, byte);
    }
    decoder.Held[decoder.HeldCount++] = byte;
    if (decoder.HeldCount == lead.Followers + 1) {
        DecodeCharacter(keys, CodePointOf(decoder.Held, decoder.HeldCount));
        Reset(decoder);
    }
    return keys;
}

}   // namespace

uint8_t PcScanCode(PcKey key, Modifier modifier) {
    return ScanCodes[static_cast<int>(key)][static_cast<int>(modifier)];
}

int AltLetterScanCode(int letter) {
    if (letter >= 'a' && letter <= 'z') return LetterScanCodes[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return LetterScanCodes[letter - 'A'];
    return -1;
}

void AddTerminalKeySequence(std::string_view sequence, DosKey key) {
    // Only escape sequences: a terminal description that names a printable
    // character or a control byte as a key would make it untypable.
    if (sequence.size() < 2 || sequence.size() > MaxHeldKeyBytes || sequence[0] != '\x1b') return;
    TerminalSequences.push_back({std::string(sequence), key});
}

void ClearTerminalKeySequences() { TerminalSequences.clear(); }

DecodedKeys FeedKeyByte(KeyDecoder& decoder, uint8_t byte) {
    if (decoder.Discarding) {
        if (IsCsiMiddle(byte)) return {};
        decoder.Discarding = false;
        if (IsCsiFinal(byte)) return {};
    }
    if (decoder.HeldCount > 0) {
        if (decoder.Held[0] == Escape) return FeedEscape(decoder, byte);
        return FeedUtf8(decoder, byte);
    }
    DecodedKeys keys{};
    if (byte == Escape || LeadOf(byte).Followers > 0) {
        decoder.Held[0] = byte;
        decoder.HeldCount = 1;
        return keys;
    }
    if (byte < 0x80) DecodeCharacter(keys, byte);   // a stray follower or an unused lead byte is dropped
    return keys;
}

DecodedKeys ExpireKeyDecoder(KeyDecoder& decoder) {
    DecodedKeys keys{};
    if (decoder.HeldCount == 1 && decoder.Held[0] == Escape) Append(keys, Plain(Escape));
    // Esc and a letter that a terminal's own sequence begins with: still Alt.
    if (decoder.HeldCount == 2 && decoder.Held[0] == Escape) DecodeEscapePair(keys, decoder.Held[1]);
    Reset(decoder);
    decoder.Discarding = false;
    return keys;
}

int KeyDecoderWaitMs(const KeyDecoder& decoder) {
    if (decoder.HeldCount == 0) return 0;
    if (decoder.HeldCount == 1 && decoder.Held[0] == Escape) return EscapeFollowWaitMs;
    return KeySequenceWaitMs;
}
