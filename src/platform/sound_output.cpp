// SPDX-License-Identifier: MIT
#include "platform/sound_output.h"

#include "platform/clock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#ifdef KALVANO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// The test's file holds what would have sounded: the user's alone, as the tones are.
constexpr mode_t RawFileMode = 0600;

// One worker thread plays a ring of sample blocks while the program goes on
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
    RawOutputFd = open(RawOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, RawFileMode);
    return RawOutputFd >= 0;
}

long WriteRawFile(const int16_t* samples, size_t count) {
    const std::string bytes(reinterpret_cast<const char*>(samples), count * sizeof(int16_t));
    return WriteWhole(RawOutputFd, bytes.data(), bytes.size()) ? static_cast<long>(count) : -1;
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
    const size_t chunk = static_cast<size_t>(SoundSampleRate) * ChunkMilliseconds / 1000;
    size_t done = 0;
    while (done < samples.size() && !Player.Stopping) {
        long n = Player.Output->Write(samples.data() + done, std::min(chunk, samples.size() - done));
        if (n < 0) return;   // the device has gone: this block is lost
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

}   // namespace

bool OpenSoundOutput() {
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

void CloseSoundOutput() {
    Player.Stopping = true;
    WakeWorker();
    pthread_join(Player.Worker, nullptr);
    Player.Output->Close();
    Player.Played.store(Player.Queued.load());
    Player.Played.notify_all();
}

void QueueSoundSamples(std::vector<int16_t> samples) {
    unsigned queued = Player.Queued.load();
    for (unsigned played = Player.Played.load(); queued - played >= QueueSlots; played = Player.Played.load())
        Player.Played.wait(played);
    Player.Slots[queued % QueueSlots] = std::move(samples);
    Player.Queued.store(queued + 1);
    WakeWorker();
}

void WaitForSoundOutput() {
    for (unsigned played = Player.Played.load(); played != Player.Queued.load(); played = Player.Played.load())
        Player.Played.wait(played);
}

void SetSoundOutputFile(const std::string& path) { RawOutputPath = path; }
