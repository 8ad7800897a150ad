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

#include "lines/hayes_commands.h"
#include "lines/line_kind.h"
#include "platform/sound_output.h"

// The two kinds of the line table. Each takes its output (the sound device;
// the folder, made when missing) and is false when it cannot be used.
bool StartSoundLine(int port, std::string_view setting);
bool StartWavLine(int port, std::string_view folder);
// Stops at once, like a modem whose DTR drops: tones not yet played are dropped.
void StopToneLine();
// One byte of a command line. A dial command is queued to play at its own pace
// behind the one before it, or written as the next WAV file.
void ToneLineByte(uint8_t b);
// The WAV line in the key wait: a dial it could not write is told as ERROR, as
// a modem answers a command it cannot carry out (the cause is noted for the end).
int PollWavLine();
// The sound line in the key wait: a sound output that stopped taking samples
// is told as ERROR once, and why is noted for the end.
int PollSoundLine();
void SetToneLineProgress(LineProgressHandler handler);
// Returns when every queued tone has been played.
void WaitForToneDialer();

// --- the parts, for tests and the benchmark ---

constexpr int FadeMilliseconds = 5;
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
