// A touch-tone dialer built into a COM port, for users without a modem: it
// reads the Hayes command lines the program sends and plays each dial command
// as touch tones, on the sound output (KALVANO_COMn=sound) or into numbered
// WAV files in a folder (KALVANO_COMn=wav:FOLDER). The user holds a telephone
// to the speaker. Nothing is ever received from it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class DialerKind { None, Sound, WavFiles };

struct DialerTarget {
    DialerKind Kind;
    std::string Folder;   // for WavFiles
};

// What a COM port's device name asks for: "sound", "wav:FOLDER", or a real
// device (None).
DialerTarget DialerTargetOf(std::string_view deviceName);

// Takes the sound device, or the folder (made when missing). False when the
// sound device cannot be opened or the folder cannot be used.
bool StartToneDialer(const DialerTarget& target);
// Stops at once, like a modem whose DTR drops: tones not yet played are dropped.
void StopToneDialer();
bool ToneDialerRunning();
// One byte of a command line. A dial command is queued to play at its own pace
// behind the one before it, or written as the next WAV file.
void ToneDialerByte(uint8_t b);
// Returns when every queued tone has been played.
void WaitForToneDialer();

// Test seam: the sound output's samples (16-bit, mono, at SoundSampleRate) are
// appended raw to this file instead of going to the sound device, through the
// same queue and worker; an empty path restores the device.
void SetSoundOutputFile(const std::string& path);

// --- the parts, for tests and the benchmark ---

constexpr int DefaultToneMilliseconds = 70;   // S11 until a command sets it
constexpr int CommaMilliseconds = 2000;
constexpr int FadeMilliseconds = 5;
constexpr int SoundSampleRate = 16000;
// The rate of the WAV files: a common one, which DTMF decoders also read raw.
constexpr int WavSampleRate = 22050;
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

void ResetCommandReader(CommandReader& reader);
// Takes one byte. True when it ended a line holding a dial command; its tones
// are then in tones.
bool ReadCommandByte(CommandReader& reader, uint8_t b, DialTones& tones);
// Carries out one whole line ("AT" and its commands): S11 is kept, a dial
// command gives its tones (true).
bool RunCommandLine(CommandReader& reader, std::string_view line, DialTones& tones);

// The row and column frequencies of a touch-tone key; false for any other
// character.
bool DtmfPair(char key, int& lowHertz, int& highHertz);
// 16-bit mono samples of the tones: each key's pair for the tone length at equal
// level with a raised-cosine fade in and out, then a gap as long; a comma two
// seconds of silence.
std::vector<int16_t> SynthesizeTones(const DialTones& tones, int sampleRate);
// A whole RIFF file: 16-bit PCM, mono.
std::string WavFileBytes(const std::vector<int16_t>& samples, int sampleRate);
