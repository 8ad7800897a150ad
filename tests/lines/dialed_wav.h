// SPDX-License-Identifier: MIT
// The WAV files and samples the tone line makes, read back: the header checked,
// the stretches of sound, and the keys a DTMF decoder hears in them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lines/tone_line.h"

struct Wav {
    int Rate = 0;
    std::vector<int16_t> Samples;
};

// Reads a file the dialer wrote, checking that it is plain 16-bit PCM mono.
Wav ReadWav(const std::string& path);

struct SoundRun {
    size_t Start;
    size_t Length;
};

// The stretches of sound: a zero crossing inside a tone can round to a zero
// sample or two, so only a millisecond of zeros counts as silence.
std::vector<SoundRun> SoundRuns(const Wav& wav);

double Milliseconds(size_t samples, int rate);

// What a DTMF decoder hears in a WAV file the dialer wrote. multimon-ng reads
// raw 16-bit samples at 22050 Hz, the files' own rate.
bool HaveDecoder();
std::string DecodedKeys(const std::string& wavPath);
// The keys the README's check of a WAV file prints: its command line, run on
// the file as the user would run it.
std::string KeysOfReadmeCheck(const std::string& wavPath);

// The raw samples the sound output gets for the dials, one after the other.
std::string PlayedBytes(const std::vector<DialTones>& dials, int rate);
