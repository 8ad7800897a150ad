// SPDX-License-Identifier: MIT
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

#include "platform/hayes_commands.h"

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

constexpr int FadeMilliseconds = 5;
constexpr int SoundSampleRate = 16000;
// The rate of the WAV files: a common one, which DTMF decoders also read raw.
constexpr int WavSampleRate = 22050;

// The row and column frequencies of a touch-tone key; false for any other
// character.
bool DtmfPair(char key, int& lowHertz, int& highHertz);
// 16-bit mono samples of the tones: each key's pair for the tone length at equal
// level with a raised-cosine fade in and out, then a gap as long; a comma two
// seconds of silence.
std::vector<int16_t> SynthesizeTones(const DialTones& tones, int sampleRate);
// A whole RIFF file: 16-bit PCM, mono.
std::string WavFileBytes(const std::vector<int16_t>& samples, int sampleRate);
