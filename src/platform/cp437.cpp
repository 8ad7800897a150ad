// SPDX-License-Identifier: MIT
#include "platform/cp437.h"

#include <algorithm>
#include <bit>
#include <cstring>

const char32_t Cp437ToUnicode[256] = {
    // 00h - 1Fh: the symbols video memory shows for the control bytes
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 20h - 7Fh: ASCII, then the house
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 80h - AFh: accented letters, currency, punctuation
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // B0h - DFh: shades, box drawing, blocks
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // E0h - FFh: Greek letters and mathematics, then the no-break space
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

int EncodeUtf8(char32_t codePoint, char out[4]) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::string Cp437ToUtf8(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        char out[4];
        text.append(out, static_cast<size_t>(EncodeUtf8(Cp437ToUnicode[static_cast<uint8_t>(byte)], out)));
    }
    return text;
}

int DecodeUtf8(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || bytes.size() < static_cast<size_t>(length)) return 0;
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

namespace {

struct GlyphByte {
    char32_t CodePoint;
    uint8_t Byte;
};

// The glyphs beyond ASCII in code point order, for a binary search: a long
// list written on Linux is converted line by line at start.
// The letters of two-byte UTF-8 (U+0080 to U+07FF, the accented ones) are
// looked up directly.
struct GlyphIndex {
    GlyphByte Entries[256];
    int Count = 0;
    uint8_t TwoByteLetters[0x800] = {};   // 0: the code page has none

    GlyphIndex() {
        for (int byte = 1; byte < 256; ++byte)
            if (Cp437ToUnicode[byte] >= 0x80) Entries[Count++] = {Cp437ToUnicode[byte], static_cast<uint8_t>(byte)};
        std::sort(Entries, Entries + Count,
                  [](const GlyphByte& a, const GlyphByte& b) { return a.CodePoint < b.CodePoint; });
        for (int i = Count - 1; i >= 0; --i)
            if (Entries[i].CodePoint < 0x800) TwoByteLetters[Entries[i].CodePoint] = Entries[i].Byte;
    }

    int Find(char32_t codePoint) const {
        if (codePoint < 0x800) return TwoByteLetters[codePoint] != 0 ? TwoByteLetters[codePoint] : -1;
        const GlyphByte* end = Entries + Count;
        const GlyphByte* at = std::lower_bound(Entries, end, codePoint,
                                               [](const GlyphByte& entry, char32_t c) { return entry.CodePoint < c; });
        return at != end && at->CodePoint == codePoint ? at->Byte : -1;
    }
};

const GlyphIndex& Glyphs() {
    static const GlyphIndex index;
    return index;
}

constexpr char32_t ByteOrderMark = 0xFEFF;

}   // namespace

int UnicodeToCp437(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
    return codePoint < 0x80 ? -1 : Glyphs().Find(codePoint);
}

namespace {

constexpr uint64_t EachByte = 0x0101010101010101ULL;
constexpr uint64_t HighBits = 0x8080808080808080ULL;

// The high bit of each byte of the word that ends a run of letters copied as
// they stand: a byte beyond ASCII, and when controls are refused, a control
// byte or DEL. The lowest one marked is exact (a borrow only marks bytes
// above it).
template <bool Refuse>
uint64_t RunEnders(uint64_t word) {
    uint64_t enders = word;
    if (Refuse) {
        uint64_t notDel = word ^ (EachByte * 0x7F);
        enders |= ((word - EachByte * 0x20) & ~word) | ((notDel - EachByte) & ~notDel);
    }
    return enders & HighBits;
}

template <bool Refuse>
bool EndsRun(unsigned char byte) {
    return byte >= 0x80 || (Refuse && (byte < 0x20 || byte == 0x7F));
}

// Copies the run of bytes at in that stay as they are to out, eight at a
// time (a long list written on Linux is mostly such runs); nothing moves while
// out is still in, and copying forward is safe as the output never overtakes
// the input. Both end up after the run.
template <bool Refuse>
void CopyRun(const char*& in, const char* end, char*& out) {
    while (end - in >= 8) {
        uint64_t word;
        std::memcpy(&word, in, 8);
        uint64_t enders = RunEnders<Refuse>(word);
        size_t run = enders == 0 ? 8 : static_cast<size_t>(std::countr_zero(enders)) / 8;
        if (out + 8 <= in + run)   // the whole word lands on bytes already read, or elsewhere
            std::memcpy(out, &word, 8);
        else if (out != in)
            for (size_t i = 0; i < run; ++i) out[i] = in[i];
        in += run;
        out += run;
        if (run < 8) return;
    }
    while (in != end && !EndsRun<Refuse>(static_cast<unsigned char>(*in))) *out++ = *in++;
}

// The letter of a two-byte sequence at in (U+0080 to U+07FF, the accented
// ones), or 0 when the bytes there are something else.
char32_t TwoByteLetter(const char* in, const char* end) {
    unsigned char lead = static_cast<unsigned char>(in[0]);
    if (lead < 0xC2 || lead >= 0xE0 || end - in < 2) return 0;
    unsigned char next = static_cast<unsigned char>(in[1]);
    if ((next & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
}

template <bool Refuse>
bool Convert(std::string_view text, char* out, size_t& length, Utf8Fault& fault) {
    const GlyphIndex& glyphs = Glyphs();
    const char* in = text.data();
    const char* end = in + text.size();
    char* to = out;
    for (;;) {
        CopyRun<Refuse>(in, end, to);   // ASCII letters, most of any text
        if (in == end) break;
        size_t at = static_cast<size_t>(in - text.data());
        char32_t codePoint = TwoByteLetter(in, end);
        int sequence = codePoint != 0 ? 2 : DecodeUtf8(text.substr(at), codePoint);
        if (sequence == 0 && Refuse) {
            fault = {at, 0, true};
            return false;
        }
        if (sequence <= 1 && !Refuse) {   // a byte that is code page 437 already
            *to++ = *in++;
            continue;
        }
        in += sequence;
        if (codePoint == ByteOrderMark && !Refuse) continue;
        int byte = codePoint < 0x80 ? -1 : glyphs.Find(codePoint);
        if (byte < 0 && Refuse) {
            fault = {at, codePoint, false};
            return false;
        }
        *to++ = byte < 0 ? '?' : static_cast<char>(byte);
    }
    length = static_cast<size_t>(to - out);
    return true;
}

}   // namespace

// Eight bytes at a time: a text is mostly ASCII.
size_t AsciiPrefixLength(std::string_view bytes) {
    size_t length = 0;
    for (uint64_t word = 0; length + sizeof word <= bytes.size(); length += sizeof word) {
        std::memcpy(&word, bytes.data() + length, sizeof word);
        if ((word & HighBits) != 0) break;
    }
    while (length < bytes.size() && static_cast<unsigned char>(bytes[length]) < 0x80) ++length;
    return length;
}

// The one conversion from UTF-8 to code page 437. The bytes are written from
// the start of out, which may be the text itself: the output never overtakes
// the input. Taken as it comes (Utf8Faults::Keep), a byte that is not UTF-8
// stays, a byte order mark goes, a letter the code page has not becomes '?';
// refused (Utf8Faults::Refuse), the first of these, or a control character,
// ends the conversion and is told in fault.
bool ConvertUtf8ToCp437(std::string_view text, char* out, size_t& length, Utf8Faults faults, Utf8Fault& fault) {
    return faults == Utf8Faults::Keep ? Convert<false>(text, out, length, fault)
                                      : Convert<true>(text, out, length, fault);
}

void ConvertUtf8ToCp437(std::string& text) {
    size_t length = 0;
    Utf8Fault ignored;
    ConvertUtf8ToCp437(text, text.data(), length, Utf8Faults::Keep, ignored);
    text.resize(length);
}

std::string Utf8ToCp437(std::string_view text) {
    std::string converted(text);
    ConvertUtf8ToCp437(converted);
    return converted;
}
