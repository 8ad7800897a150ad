// SPDX-License-Identifier: MIT
#include "lines/tone_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/exit_chain.h"
#include "platform/plain_files.h"
#include "platform/sound_output.h"

namespace {

// --- keys ---------------------------------------------------------------------

struct DtmfKey {
    char Key;
    int Low;
    int High;
};
constexpr DtmfKey DtmfKeys[16] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633}, {'4', 770, 1209}, {'5', 770, 1336},
    {'6', 770, 1477}, {'B', 770, 1633}, {'7', 852, 1209}, {'8', 852, 1336}, {'9', 852, 1477}, {'C', 852, 1633},
    {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}, {'D', 941, 1633},
};

// --- samples ----------------------------------------------------------------

constexpr double ToneLevel = 14000.0;   // each of the pair; the two together peak below full scale
constexpr double Pi = 3.14159265358979323846;

size_t SampleCount(int sampleRate, int milliseconds) {
    return static_cast<size_t>(sampleRate) * static_cast<size_t>(milliseconds) / 1000;
}

// The sine by its series, after folding x into [-pi/2, pi/2], where the
// terms to x^15 leave less than 1e-11: the program links no maths library,
// whose load would cost every start more than this one use is worth.
double Sine(double x) {
    constexpr double TwoPi = 2.0 * Pi;
    // 1 / (n (n - 1)) for n = 15, 13, ... 3: each term of the series over the one before.
    constexpr double TermRatios[] = {1.0 / 210, 1.0 / 156, 1.0 / 110, 1.0 / 72, 1.0 / 42, 1.0 / 20, 1.0 / 6};
    double turns = x * (1.0 / TwoPi);
    x -= TwoPi * static_cast<double>(static_cast<long long>(turns + (turns < 0 ? -0.5 : 0.5)));
    if (x > Pi / 2) x = Pi - x;
    if (x < -Pi / 2) x = -Pi - x;
    double square = x * x;
    double sum = 1.0;
    for (double ratio : TermRatios) sum = 1.0 - square * ratio * sum;
    return x * sum;
}

// A sample rounded half away from zero.
int16_t Rounded(double value) { return static_cast<int16_t>(value < 0 ? value - 0.5 : value + 0.5); }

// Raised cosine over the first and last fade samples, so the tone starts and
// stops without a click: (1 - cos a) / 2 is the square of sin(a / 2).
double Envelope(size_t i, size_t count, size_t fade) {
    size_t fromEdge = std::min(i, count - 1 - i);
    if (fromEdge >= fade) return 1.0;
    double half = Sine(Pi * (static_cast<double>(fromEdge) + 0.5) / static_cast<double>(fade) / 2.0);
    return half * half;
}

void AppendPair(std::vector<int16_t>& samples, int low, int high, size_t count, int sampleRate) {
    size_t fade = std::min(SampleCount(sampleRate, FadeMilliseconds), count / 2);
    double lowStep = 2.0 * Pi * low / sampleRate;
    double highStep = 2.0 * Pi * high / sampleRate;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i);
        double value = ToneLevel * Envelope(i, count, fade) * (Sine(lowStep * t) + Sine(highStep * t));
        samples.push_back(Rounded(value));
    }
}

void AppendSilence(std::vector<int16_t>& samples, size_t count) { samples.insert(samples.end(), count, 0); }

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// --- WAV files ----------------------------------------------------------------

// They sound the security codes of the requests, so they are the user's alone
// (the folder is made 0700, each file 0600).
constexpr char WavPrefix[] = "dial-";
constexpr char WavSuffix[] = ".wav";

struct WavFolderState {
    std::string Folder;
    long NextNumber = 1;
};

// The number of a "dial-N.wav" name, or 0.
long WavNumberOf(const char* name) {
    size_t prefix = std::strlen(WavPrefix);
    if (std::strncmp(name, WavPrefix, prefix) != 0) return 0;
    char* end = nullptr;
    long number = std::strtol(name + prefix, &end, 10);
    return (end != name + prefix && std::strcmp(end, WavSuffix) == 0 && number > 0) ? number : 0;
}

// Numbers go on after the files already there, so nothing of an earlier call
// or run is overwritten.
long NextFreeWavNumber(const std::string& folder) {
    long highest = 0;
    for (const std::string& name : FolderNames(folder)) highest = std::max(highest, WavNumberOf(name.c_str()));
    return highest + 1;
}

// A failed write leaves no file behind; false when no file could be written.
bool WriteWavFile(WavFolderState& wav, const std::vector<int16_t>& samples, std::string& failedName) {
    std::string bytes = WavFileBytes(samples, WavSampleRate);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%04ld%s", WavPrefix, wav.NextNumber++, WavSuffix);
        failedName = wav.Folder + "/" + name;
        // Taken meanwhile: the next number.
        NewFile written = WriteNewPrivateFile(failedName, bytes);
        if (written != NewFile::NameTaken) return written == NewFile::Written;
    }
    return false;
}

enum class ToneOutput { None, Sound, WavFiles };

// The one tone line a port can have: what it plays on, where it stands in the
// modem command being read, and what it still has to tell.
struct ToneLineState {
    ToneOutput Running = ToneOutput::None;
    CommandReader Reader;
    int LinePort = 0;
    WavFolderState Wav;
    // A dial the line could not write: told as the line's progress in the next
    // key wait (never while a command line is being sent), its cause at the end.
    bool FailurePending = false;
    bool SoundGivenUp = false;   // told once
    LineProgressHandler Progress = nullptr;
};
ToneLineState Tone;
constexpr char FailedWords[] = "ERROR";
constexpr int RestMs = 50;   // as a line that waits for its call

std::string PortName() { return "kalvano: COM" + std::to_string(Tone.LinePort); }

void WriteDial(const DialTones& tones) {
    std::string name;
    if (WriteWavFile(Tone.Wav, SynthesizeTones(tones, WavSampleRate), name)) return;
    std::string cause = std::strerror(errno);
    NoteAtExit(PortName() + " writes WAV files, but " + name + " could not be written: " + cause);
    Tone.FailurePending = true;
}

}   // namespace

bool StartSoundLine(int port, std::string_view) {
    StopToneLine();
    ResetCommandReader(Tone.Reader);
    Tone.LinePort = port;
    if (!OpenSoundOutput()) {
        NoteAtExit(PortName() + " is a sound line, but " + SoundOutputError());
        return false;
    }
    Tone.Running = ToneOutput::Sound;
    Tone.SoundGivenUp = false;
    return true;
}

bool StartWavLine(int port, std::string_view folder) {
    StopToneLine();
    ResetCommandReader(Tone.Reader);
    Tone.LinePort = port;
    Tone.FailurePending = false;
    if (!MakeUsableFolder(std::string(folder))) return false;
    Tone.Wav.Folder = folder;
    Tone.Wav.NextNumber = NextFreeWavNumber(Tone.Wav.Folder);
    Tone.Running = ToneOutput::WavFiles;
    return true;
}

void StopToneLine() {
    if (Tone.Running == ToneOutput::Sound) CloseSoundOutput();
    Tone.Running = ToneOutput::None;
}

void ToneLineByte(uint8_t b) {
    DialTones tones;
    if (Tone.Running == ToneOutput::None || !ReadCommandByte(Tone.Reader, b, tones)) return;
    if (Tone.Running == ToneOutput::WavFiles) {
        WriteDial(tones);
        return;
    }
    std::vector<int16_t> samples = SynthesizeTones(tones, SoundSampleRate);
    if (!samples.empty()) QueueSoundSamples(std::move(samples));
}

int PollWavLine() {
    if (Tone.FailurePending && Tone.Progress) Tone.Progress(FailedWords);
    Tone.FailurePending = false;
    return RestMs;
}

int PollSoundLine() {
    if (Tone.Running == ToneOutput::Sound && !Tone.SoundGivenUp && SoundOutputStalled()) {
        Tone.SoundGivenUp = true;
        NoteAtExit(PortName() + " is a sound line, but " + SoundOutputError());
        if (Tone.Progress) Tone.Progress(FailedWords);
    }
    return RestMs;
}

void SetToneLineProgress(LineProgressHandler handler) { Tone.Progress = handler; }

void WaitForToneDialer() {
    if (Tone.Running == ToneOutput::Sound) WaitForSoundOutput();
}

bool DtmfPair(char key, int& lowHertz, int& highHertz) {
    for (const DtmfKey& k : DtmfKeys) {
        if (k.Key != key) continue;
        lowHertz = k.Low;
        highHertz = k.High;
        return true;
    }
    return false;
}

std::vector<int16_t> SynthesizeTones(const DialTones& tones, int sampleRate) {
    std::vector<int16_t> samples;
    size_t toneCount = SampleCount(sampleRate, tones.ToneMilliseconds);
    int low, high;
    for (char key : tones.Keys) {
        if (key == ',') {
            AppendSilence(samples, SampleCount(sampleRate, CommaMilliseconds));
        } else if (DtmfPair(key, low, high)) {
            AppendPair(samples, low, high, toneCount, sampleRate);
            AppendSilence(samples, toneCount);
        }
    }
    return samples;
}

std::string WavFileBytes(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr uint32_t FormatSize = 16, Pcm = 1, Channels = 1, BytesPerSample = 2;
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * BytesPerSample);
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, FormatSize, 4);
    PutLittleEndian(bytes, Pcm, 2);
    PutLittleEndian(bytes, Channels, 2);
    PutLittleEndian(bytes, static_cast<uint32_t>(sampleRate), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(sampleRate) * BytesPerSample * Channels, 4);
    PutLittleEndian(bytes, BytesPerSample * Channels, 2);
    PutLittleEndian(bytes, 8 * BytesPerSample, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataSize, 4);
    for (int16_t s : samples) PutLittleEndian(bytes, static_cast<uint16_t>(s), 2);
    return bytes;
}
