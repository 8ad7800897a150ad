// SPDX-License-Identifier: MIT
#include "platform/tone_dialer.h"

#include "platform/clock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef KALVANO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// --- command lines ----------------------------------------------------------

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

// Raised cosine over the first and last fade samples, so the tone starts and
// stops without a click.
double Envelope(size_t i, size_t count, size_t fade) {
    size_t fromEdge = std::min(i, count - 1 - i);
    if (fromEdge >= fade) return 1.0;
    return 0.5 * (1.0 - std::cos(Pi * (static_cast<double>(fromEdge) + 0.5) / static_cast<double>(fade)));
}

void AppendPair(std::vector<int16_t>& samples, int low, int high, size_t count, int sampleRate) {
    size_t fade = std::min(SampleCount(sampleRate, FadeMilliseconds), count / 2);
    double lowStep = 2.0 * Pi * low / sampleRate;
    double highStep = 2.0 * Pi * high / sampleRate;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i);
        double value = ToneLevel * Envelope(i, count, fade) * (std::sin(lowStep * t) + std::sin(highStep * t));
        samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
}

void AppendSilence(std::vector<int16_t>& samples, size_t count) { samples.insert(samples.end(), count, 0); }

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// --- WAV files ----------------------------------------------------------------

// They sound the security codes of the requests, so they are the user's alone.
constexpr mode_t WavFileMode = 0600;
constexpr mode_t WavFolderMode = 0700;
constexpr char WavPrefix[] = "dial-";
constexpr char WavSuffix[] = ".wav";

struct WavFolderState {
    std::string Folder;
    long NextNumber = 1;
};
WavFolderState Wav;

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
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 1;
    while (dirent* entry = readdir(dir)) highest = std::max(highest, WavNumberOf(entry->d_name));
    closedir(dir);
    return highest + 1;
}

bool UsableFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (mkdir(folder.c_str(), WavFolderMode) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool WriteAll(int fd, const std::string& bytes) { return WriteWhole(fd, bytes.data(), bytes.size()); }

// A failed write leaves no file behind; a modem has nobody to tell either.
void WriteWavFile(const std::vector<int16_t>& samples) {
    std::string bytes = WavFileBytes(samples, WavSampleRate);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%04ld%s", WavPrefix, Wav.NextNumber++, WavSuffix);
        std::string path = Wav.Folder + "/" + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, WavFileMode);
        if (fd < 0 && errno == EEXIST) continue;   // taken meanwhile: the next number
        if (fd < 0) return;
        bool written = WriteAll(fd, bytes);
        if (close(fd) != 0) written = false;
        if (!written) unlink(path.c_str());
        return;
    }
}

// --- sound output ---------------------------------------------------------------
// One worker thread plays a ring of dial commands while the program goes on
// reading keys. The ring needs no lock: the program alone fills slots and
// advances Queued, the worker alone empties them and advances Played, so
// stopping (from the exit chain, even inside a signal) never waits on a lock.

constexpr unsigned QueueSlots = 16;
constexpr int ChunkMilliseconds = 20;   // stopping is noticed between chunks

// Where the worker's samples go: ALSA's default device, or a raw file that a
// test names (the same queue, worker and stop, without a sound card).
struct PcmOutput {
    bool (*Open)();
    long (*Write)(const int16_t* samples, size_t count);   // samples taken, < 0 when the output is gone
    void (*Drain)();                                       // the last tone sounds out
    void (*Close)();                                       // at once, dropping what is pending
};

struct SoundPlayer {
    const PcmOutput* Output = nullptr;
    pthread_t Worker{};
    std::vector<int16_t> Slots[QueueSlots];
    std::atomic<unsigned> Queued{0};
    std::atomic<unsigned> Played{0};
    std::atomic<unsigned> Wake{0};
    std::atomic<bool> Stopping{false};
};
SoundPlayer Player;

DialerKind Running = DialerKind::None;
CommandReader Reader;

#ifdef KALVANO_HAVE_ALSA

constexpr unsigned LatencyMicroseconds = 100000;
snd_pcm_t* Pcm = nullptr;

// ALSA's own complaints would land on the program's screen.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool OpenAlsa() {
    snd_lib_error_set_handler(QuietAlsaError);
    if (snd_pcm_open(&Pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        Pcm = nullptr;
        return false;
    }
    if (snd_pcm_set_params(Pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SoundSampleRate, 1,
                           LatencyMicroseconds) < 0) {
        snd_pcm_close(Pcm);
        Pcm = nullptr;
        return false;
    }
    return true;
}

long WriteAlsa(const int16_t* samples, size_t count) {
    snd_pcm_sframes_t n = snd_pcm_writei(Pcm, samples, count);
    if (n < 0) n = snd_pcm_recover(Pcm, static_cast<int>(n), 1);
    return n;
}

void DrainAlsa() {
    snd_pcm_drain(Pcm);
    snd_pcm_prepare(Pcm);
}

void CloseAlsa() {
    snd_pcm_drop(Pcm);
    snd_pcm_close(Pcm);
    Pcm = nullptr;
}

constexpr PcmOutput AlsaOutput = {OpenAlsa, WriteAlsa, DrainAlsa, CloseAlsa};

#endif

std::string RawOutputPath;
int RawOutputFd = -1;

bool OpenRawFile() {
    RawOutputFd = open(RawOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, WavFileMode);
    return RawOutputFd >= 0;
}

long WriteRawFile(const int16_t* samples, size_t count) {
    const std::string bytes(reinterpret_cast<const char*>(samples), count * sizeof(int16_t));
    return WriteAll(RawOutputFd, bytes) ? static_cast<long>(count) : -1;
}

void DrainRawFile() {}

void CloseRawFile() {
    close(RawOutputFd);
    RawOutputFd = -1;
}

constexpr PcmOutput RawFileOutput = {OpenRawFile, WriteRawFile, DrainRawFile, CloseRawFile};

// The device unless a test named a file; nullptr when built without a sound library.
const PcmOutput* ChosenOutput() {
    if (!RawOutputPath.empty()) return &RawFileOutput;
#ifdef KALVANO_HAVE_ALSA
    return &AlsaOutput;
#else
    return nullptr;
#endif
}

void WakeWorker() {
    Player.Wake.fetch_add(1);
    Player.Wake.notify_one();
}

void PlaySamples(const std::vector<int16_t>& samples) {
    const size_t chunk = SampleCount(SoundSampleRate, ChunkMilliseconds);
    size_t done = 0;
    while (done < samples.size() && !Player.Stopping) {
        long n = Player.Output->Write(samples.data() + done, std::min(chunk, samples.size() - done));
        if (n < 0) return;   // the device has gone: this command is lost
        done += static_cast<size_t>(n);
    }
}

void* PlayQueue(void*) {
    for (;;) {
        unsigned wake = Player.Wake.load();
        if (Player.Stopping) return nullptr;
        unsigned played = Player.Played.load();
        if (played == Player.Queued.load()) {
            Player.Wake.wait(wake);
            continue;
        }
        PlaySamples(Player.Slots[played % QueueSlots]);
        if (Player.Stopping) return nullptr;
        // Nothing behind it: let the last tone sound out before it counts as played.
        if (played + 1 == Player.Queued.load()) Player.Output->Drain();
        Player.Played.store(played + 1);
        Player.Played.notify_all();
    }
}

bool OpenSound() {
    Player.Output = ChosenOutput();
    if (Player.Output == nullptr || !Player.Output->Open()) return false;
    Player.Queued = 0;
    Player.Played = 0;
    Player.Stopping = false;
    // Signals belong to the program's thread, where the exit chain runs.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    bool started = pthread_create(&Player.Worker, nullptr, PlayQueue, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) Player.Output->Close();
    return started;
}

void CloseSound() {
    Player.Stopping = true;
    WakeWorker();
    pthread_join(Player.Worker, nullptr);
    Player.Output->Close();
    Player.Played.store(Player.Queued.load());
    Player.Played.notify_all();
}

// A full ring makes the new command wait for the oldest to finish.
void QueueSound(std::vector<int16_t> samples) {
    unsigned queued = Player.Queued.load();
    for (unsigned played = Player.Played.load(); queued - played >= QueueSlots; played = Player.Played.load())
        Player.Played.wait(played);
    Player.Slots[queued % QueueSlots] = std::move(samples);
    Player.Queued.store(queued + 1);
    WakeWorker();
}

}   // namespace

void SetSoundOutputFile(const std::string& path) { RawOutputPath = path; }

DialerTarget DialerTargetOf(std::string_view deviceName) {
    constexpr std::string_view WavScheme = "wav:";
    if (deviceName == "sound") return {DialerKind::Sound, ""};
    if (deviceName.substr(0, WavScheme.size()) == WavScheme)
        return {DialerKind::WavFiles, std::string(deviceName.substr(WavScheme.size()))};
    return {DialerKind::None, ""};
}

bool StartToneDialer(const DialerTarget& target) {
    StopToneDialer();
    ResetCommandReader(Reader);
    if (target.Kind == DialerKind::WavFiles) {
        if (!UsableFolder(target.Folder)) return false;
        Wav.Folder = target.Folder;
        Wav.NextNumber = NextFreeWavNumber(target.Folder);
    } else if (target.Kind != DialerKind::Sound || !OpenSound()) {
        return false;
    }
    Running = target.Kind;
    return true;
}

void StopToneDialer() {
    if (Running == DialerKind::Sound) CloseSound();
    Running = DialerKind::None;
}

bool ToneDialerRunning() { return Running != DialerKind::None; }

void ToneDialerByte(uint8_t b) {
    DialTones tones;
    if (Running == DialerKind::None || !ReadCommandByte(Reader, b, tones)) return;
    if (Running == DialerKind::WavFiles) {
        WriteWavFile(SynthesizeTones(tones, WavSampleRate));
        return;
    }
    std::vector<int16_t> samples = SynthesizeTones(tones, SoundSampleRate);
    if (!samples.empty()) QueueSound(std::move(samples));
}

void WaitForToneDialer() {
    if (Running != DialerKind::Sound) return;
    for (unsigned played = Player.Played.load(); played != Player.Queued.load(); played = Player.Played.load())
        Player.Played.wait(played);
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
