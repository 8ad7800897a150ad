// SPDX-License-Identifier: MIT
#include "lines/dialed_wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/e2e_files.h"
#include "support/screen_test.h"

namespace {

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

}   // namespace

Wav ReadWav(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    Wav wav;
    EXPECT_GE(bytes.size(), 44u) << path;
    if (bytes.size() < 44) return wav;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndian(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(bytes, 16, 4), 16u);
    EXPECT_EQ(LittleEndian(bytes, 20, 2), 1u) << "PCM";
    EXPECT_EQ(LittleEndian(bytes, 22, 2), 1u) << "mono";
    wav.Rate = static_cast<int>(LittleEndian(bytes, 24, 4));
    EXPECT_EQ(LittleEndian(bytes, 28, 4), static_cast<uint32_t>(wav.Rate) * 2);
    EXPECT_EQ(LittleEndian(bytes, 32, 2), 2u);
    EXPECT_EQ(LittleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(LittleEndian(bytes, 40, 4), bytes.size() - 44);
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.Samples.push_back(static_cast<int16_t>(LittleEndian(bytes, at, 2)));
    return wav;
}

std::vector<SoundRun> SoundRuns(const Wav& wav) {
    const size_t silence = static_cast<size_t>(wav.Rate) / 1000;
    std::vector<SoundRun> runs;
    size_t zeros = silence;
    for (size_t i = 0; i < wav.Samples.size(); ++i) {
        if (wav.Samples[i] == 0) {
            ++zeros;
            continue;
        }
        if (zeros >= silence) runs.push_back({i, 0});
        runs.back().Length = i + 1 - runs.back().Start;
        zeros = 0;
    }
    return runs;
}

double Milliseconds(size_t samples, int rate) { return 1000.0 * static_cast<double>(samples) / rate; }

bool HaveDecoder() { return std::system("command -v multimon-ng >/dev/null 2>&1") == 0; }

namespace {

// The keys a decoder's command prints ("DTMF: K" lines), its whole output and
// its exit status.
struct DecoderRun {
    std::string Keys;
    std::string Output;
    int Status = -1;
};

DecoderRun RunDecoder(const std::string& command) {
    DecoderRun run;
    FILE* out = popen(command.c_str(), "r");
    char line[256];
    while (out && std::fgets(line, sizeof line, out)) {
        char key;
        run.Output += line;
        if (std::sscanf(line, "DTMF: %c", &key) == 1) run.Keys += key;
    }
    if (out) run.Status = pclose(out);
    return run;
}

}   // namespace

std::string DecodedKeys(const std::string& wavPath) {
    Wav wav = ReadWav(wavPath);
    EXPECT_EQ(wav.Rate, 22050);
    std::string rawPath = wavPath + ".raw";
    WriteFileBytes(rawPath,
                   std::string_view(reinterpret_cast<const char*>(wav.Samples.data()), wav.Samples.size() * 2));
    return RunDecoder("multimon-ng -q -c -a DTMF -t raw '" + rawPath + "' 2>/dev/null").Keys;
}

std::string KeysOfReadmeCheck(const std::string& wavPath) {
    std::string readme = ReadSourceFile("README.md");
    size_t start = readme.find("\nmultimon-ng ");
    EXPECT_NE(start, std::string::npos) << "the README gives no multimon-ng command";
    if (start == std::string::npos) return "";
    std::string line = readme.substr(start + 1, readme.find('\n', start + 1) - start - 1);
    const std::string example = "FOLDER/dial-0001.wav";
    size_t file = line.find(example);
    EXPECT_NE(file, std::string::npos) << line;
    if (file == std::string::npos) return "";
    line.replace(file, example.size(), "'" + wavPath + "'");
    DecoderRun run = RunDecoder(line + " 2>&1");
    EXPECT_EQ(run.Status, 0) << line << "\n" << run.Output;
    return run.Keys;
}

std::string PlayedBytes(const std::vector<DialTones>& dials, int rate) {
    std::string bytes;
    for (const DialTones& dial : dials) {
        std::vector<int16_t> samples = SynthesizeTones(dial, rate);
        bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    }
    return bytes;
}
