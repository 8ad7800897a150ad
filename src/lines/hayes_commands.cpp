// SPDX-License-Identifier: MIT
#include "lines/hayes_commands.h"

#include <algorithm>

namespace {

constexpr int SlowestTone = 50;
constexpr int FastestTone = 255;
constexpr int ToneRegister = 11;
constexpr std::string_view TouchToneKeys = "0123456789*#ABCD";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A register number or value; long runs of digits stay out of range, never overflow.
int ReadNumber(std::string_view line, size_t& i) {
    int value = 0;
    for (; i < line.size() && IsDigit(line[i]); ++i) value = std::min(value * 10 + (line[i] - '0'), 100000);
    return value;
}

bool StartsWithAt(std::string_view line) { return line.size() >= 2 && Upper(line[0]) == 'A' && Upper(line[1]) == 'T'; }

bool TakeLine(CommandReader& reader, CommandLine& line) {
    std::string text;
    text.swap(reader.Line);
    return ParseCommandLine(reader, text, line);
}

}   // namespace

void ResetCommandReader(CommandReader& reader) {
    reader.Line.clear();
    reader.ToneMilliseconds = DefaultToneMilliseconds;
}

// A line starts at "AT" (what comes before is no command) and ends at its
// carriage return, or at the length where the program cuts its lines.
bool ReadCommandLineByte(CommandReader& reader, uint8_t b, CommandLine& line) {
    char c = static_cast<char>(b);
    if (reader.Line.size() < 2) {
        bool next = reader.Line.empty() ? Upper(c) == 'A' : Upper(c) == 'T';
        if (next) {
            reader.Line += c;
        } else {
            reader.Line.clear();
            if (Upper(c) == 'A') reader.Line += c;
        }
        return false;
    }
    if (c == '\r') return TakeLine(reader, line);
    reader.Line += c;
    return reader.Line.size() >= static_cast<size_t>(DialerLineLimit) && TakeLine(reader, line);
}

bool ParseCommandLine(CommandReader& reader, std::string_view text, CommandLine& line) {
    line = CommandLine{};
    if (!StartsWithAt(text)) return false;
    size_t i = 2;
    while (i < text.size()) {
        char command = Upper(text[i++]);
        if (command == 'D') {
            // The rest of the line up to ";" is the dial string; commands may follow it.
            size_t end = std::min(text.find(';', i), text.size());
            line.DialText += text.substr(i, end - i);
            line.Dial = true;
            i = end + 1;
        } else if (command == 'H') {
            line.HangUp = ReadNumber(text, i) == 0 || line.HangUp;   // H1 takes the line, it ends nothing
        } else if (command == 'S') {
            int reg = ReadNumber(text, i);
            if (i < text.size() && text[i] == '=') {
                int value = ReadNumber(text, ++i);
                if (reg == ToneRegister && value >= SlowestTone && value <= FastestTone)
                    reader.ToneMilliseconds = value;
            }
        } else if (command == '&' || command == '\\' || command == '%') {
            ++i;   // an extended command's letter is not a basic command (&D2 dials nothing)
        }
        // Any other command and its digits change nothing here.
    }
    line.ToneMilliseconds = reader.ToneMilliseconds;
    return true;
}

bool ReadCommandByte(CommandReader& reader, uint8_t b, DialTones& tones) {
    CommandLine line;
    if (!ReadCommandLineByte(reader, b, line) || !line.Dial) return false;
    tones = {SoundingKeys(line.DialText), line.ToneMilliseconds};
    return true;
}

bool RunCommandLine(CommandReader& reader, std::string_view text, DialTones& tones) {
    CommandLine line;
    if (!ParseCommandLine(reader, text, line)) return false;
    tones = {SoundingKeys(line.DialText), line.ToneMilliseconds};
    return line.Dial;
}

bool IsTouchToneKey(char key) { return key != '\0' && TouchToneKeys.find(key) != std::string_view::npos; }

std::string SoundingKeys(std::string_view dialText) {
    std::string keys;
    for (char c : dialText) {
        char key = Upper(c);
        if (key == ',' || IsTouchToneKey(key)) keys += key;
    }
    return keys;
}
