// SPDX-License-Identifier: MIT
// The Hayes command reader shared by the lines without a modem (the tone
// dialer, the SIP line): it takes the bytes the program sends to a COM port,
// finds each command line from its "AT" to its carriage return, and says what
// the line asks for: keys to dial, a hang-up, the touch-tone length (S11).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int DefaultToneMilliseconds = 70;   // S11 until a command sets it
constexpr int CommaMilliseconds = 2000;
// The program never sends a longer line; one cut at this length has lost its
// ";" or carriage return and ends here.
constexpr int DialerLineLimit = 36;

// One dial command as it sounds: its keys in order ('0'-'9', '*', '#', 'A'-'D',
// and ',' for a pause), and the length of each tone and of the gap after it.
struct DialTones {
    std::string Keys;
    int ToneMilliseconds;
};

struct CommandReader {
    std::string Line;       // the command line so far, from its "AT"
    int ToneMilliseconds;   // register S11
};

// What one whole command line asks for.
struct CommandLine {
    bool Dial = false;                                // it holds a dial command
    std::string DialText;                             // the dial strings as sent (modifiers and punctuation kept)
    bool HangUp = false;                              // it holds H or H0
    int ToneMilliseconds = DefaultToneMilliseconds;   // S11 after the line
};

void ResetCommandReader(CommandReader& reader);
// Takes one byte. True when it ended a line; what the line asks for is then in line.
bool ReadCommandLineByte(CommandReader& reader, uint8_t b, CommandLine& line);
// Carries out one whole line ("AT" and its commands): S11 is kept in the reader.
// False when the text is no command line.
bool ParseCommandLine(CommandReader& reader, std::string_view text, CommandLine& line);

// The same for a dialer that only plays: true when the byte ended a line
// holding a dial command; its tones are then in tones.
bool ReadCommandByte(CommandReader& reader, uint8_t b, DialTones& tones);
bool RunCommandLine(CommandReader& reader, std::string_view line, DialTones& tones);

// '0'-'9', '*', '#' and 'A'-'D' (upper case).
bool IsTouchToneKey(char key);
// The keys of a dial string that sound, upper-cased: touch-tone keys and
// pauses. Dial modifiers (T, P, W ...) and punctuation sound nothing.
std::string SoundingKeys(std::string_view dialText);
