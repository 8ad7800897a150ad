// SPDX-License-Identifier: MIT
// Making the audio of the longest dial command, against how long that audio
// plays: the cut exchange line, 32 keys, at the slowest dialing speed (S11=255),
// about 16 seconds of tones and gaps. The goal is under 1% of that time.
// "share_of_audio" is the generation time over the audio's length, printed
// with an SI prefix: 266u is 0.0266%, 10m would be the 1% limit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lines/tone_line.h"

namespace {

const std::string LongestLine = "ATDT*4*012*7305516333*1234567899*123";   // 36 characters: cut, no ";" nor CR
constexpr int SlowestS11 = 255;

double AudioSeconds(size_t samples, int rate) { return static_cast<double>(samples) / rate; }

void SetShare(benchmark::State& state, double audioSeconds) {
    state.counters["audio_s"] = audioSeconds;
    state.counters["share_of_audio"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The command line byte by byte through the reader, then its samples, as the
// dialer does for each byte the program sends.
void LineToSamples(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    size_t samples = 0;
    for (auto _ : state) {
        CommandReader reader;
        ResetCommandReader(reader);
        reader.ToneMilliseconds = SlowestS11;
        DialTones tones;
        bool dial = false;
        for (char c : LongestLine) dial = ReadCommandByte(reader, static_cast<uint8_t>(c), tones) || dial;
        std::vector<int16_t> audio = SynthesizeTones(tones, rate);
        benchmark::DoNotOptimize(audio.data());
        samples = audio.size();
        if (!dial) state.SkipWithError("the line did not dial");
    }
    SetShare(state, AudioSeconds(samples, rate));
}
BENCHMARK(LineToSamples)->Arg(SoundSampleRate)->Arg(WavSampleRate)->Unit(benchmark::kMillisecond);

// The WAV file's bytes of those samples.
void SamplesToWavBytes(benchmark::State& state) {
    std::vector<int16_t> audio = SynthesizeTones({"*4*012*7305516333*1234567899*123", SlowestS11}, WavSampleRate);
    for (auto _ : state) {
        std::string bytes = WavFileBytes(audio, WavSampleRate);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetShare(state, AudioSeconds(audio.size(), WavSampleRate));
}
BENCHMARK(SamplesToWavBytes)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
