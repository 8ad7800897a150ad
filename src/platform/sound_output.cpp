// SPDX-License-Identifier: MIT
#include "platform/sound_output.h"

#include "platform/clock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef KALVANO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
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

std::string OpenError;

#ifdef KALVANO_HAVE_ALSA

// The sound library is loaded when a sound line first opens, not at every
// start: most runs play no tone, and a machine without it runs every other line.
constexpr char SoundLibrary[] = "libasound.so.2";
// Test seam: names another library to load, so a test can show a machine
// without the sound library.
constexpr char SoundLibraryVariable[] = "KALVANO_SOUND_LIBRARY";
constexpr char SoundDevice[] = "default";

struct AlsaCalls {
    decltype(&snd_lib_error_set_handler) SetErrorHandler;
    decltype(&snd_pcm_open) Open;
    decltype(&snd_pcm_set_params) SetParams;
    decltype(&snd_pcm_writei) Write;
    decltype(&snd_pcm_recover) Recover;
    decltype(&snd_pcm_drain) Drain;
    decltype(&snd_pcm_prepare) Prepare;
    decltype(&snd_pcm_drop) Drop;
    decltype(&snd_pcm_close) Close;
    decltype(&snd_strerror) ErrorText;
};
AlsaCalls Alsa;
void* AlsaLibrary = nullptr;

template <typename Call>
bool Resolve(Call& call, const char* name) {
    call = reinterpret_cast<Call>(dlsym(AlsaLibrary, name));
    return call != nullptr;
}

// Once: the library stays loaded for the rest of the run.
bool LoadAlsa() {
    if (AlsaLibrary) return true;
    const char* chosen = std::getenv(SoundLibraryVariable);
    void* library = dlopen(chosen && *chosen ? chosen : SoundLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        OpenError = std::string("the sound library could not be loaded: ") + (why ? why : SoundLibrary);
        return false;
    }
    AlsaLibrary = library;
    bool all = Resolve(Alsa.SetErrorHandler, "snd_lib_error_set_handler") && Resolve(Alsa.Open, "snd_pcm_open") &&
               Resolve(Alsa.SetParams, "snd_pcm_set_params") && Resolve(Alsa.Write, "snd_pcm_writei") &&
               Resolve(Alsa.Recover, "snd_pcm_recover") && Resolve(Alsa.Drain, "snd_pcm_drain") &&
               Resolve(Alsa.Prepare, "snd_pcm_prepare") && Resolve(Alsa.Drop, "snd_pcm_drop") &&
               Resolve(Alsa.Close, "snd_pcm_close") && Resolve(Alsa.ErrorText, "snd_strerror");
    if (!all) {
        const char* why = dlerror();
        OpenError = std::string("the sound library could not be loaded: ") + (why ? why : "a call is missing");
        dlclose(library);
        AlsaLibrary = nullptr;
    }
    return all;
}

constexpr unsigned LatencyMicroseconds = 100000;
snd_pcm_t* Pcm = nullptr;

// ALSA's own complaints would land on the program's screen.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool AlsaFailed(int error) {
    OpenError = std::string("the sound device \"") + SoundDevice + "\" cannot be opened: " + Alsa.ErrorText(error);
    return false;
}

bool OpenAlsa() {
    if (!LoadAlsa()) return false;
    Alsa.SetErrorHandler(QuietAlsaError);
    int error = Alsa.Open(&Pcm, SoundDevice, SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
        Pcm = nullptr;
        return AlsaFailed(error);
    }
    error = Alsa.SetParams(Pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SoundSampleRate, 1,
                           LatencyMicroseconds);
    if (error < 0) {
        Alsa.Close(Pcm);
        Pcm = nullptr;
        return AlsaFailed(error);
    }
    return true;
}

long WriteAlsa(const int16_t* samples, size_t count) {
    snd_pcm_sframes_t n = Alsa.Write(Pcm, samples, count);
    if (n < 0) n = Alsa.Recover(Pcm, static_cast<int>(n), 1);
    return n;
}

void DrainAlsa() {
    Alsa.Drain(Pcm);
    Alsa.Prepare(Pcm);
}

void CloseAlsa() {
    Alsa.Drop(Pcm);
    Alsa.Close(Pcm);
    Pcm = nullptr;
}

constexpr PcmOutput AlsaOutput = {OpenAlsa, WriteAlsa, DrainAlsa, CloseAlsa};

#endif

std::string RawOutputPath;
int RawOutputFd = -1;

bool OpenRawFile() {
    RawOutputFd = open(RawOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, RawFileMode);
    if (RawOutputFd < 0) OpenError = RawOutputPath + " cannot be opened: " + std::strerror(errno);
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
    OpenError.clear();
    Player.Output = ChosenOutput();
    if (Player.Output == nullptr) {
        OpenError = "the program was built without live sound";
        return false;
    }
    if (!Player.Output->Open()) return false;
    Player.Queued = 0;
    Player.Played = 0;
    Player.Stopping = false;
    // Signals belong to the program's thread, where the exit chain runs.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    bool started = pthread_create(&Player.Worker, nullptr, PlayQueue, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) {
        Player.Output->Close();
        OpenError = "the sound output's worker cannot be started";
    }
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

const std::string& SoundOutputError() { return OpenError; }
