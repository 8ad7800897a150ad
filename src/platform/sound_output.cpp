// SPDX-License-Identifier: MIT
#include "platform/sound_output.h"

#include "platform/clock.h"
#include "platform/terminal_input.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
// The worker opens the output, plays and closes it: a device that never
// answers holds the worker alone, and the program gives it up.

constexpr unsigned QueueSlots = 16;
constexpr int ChunkMilliseconds = 20;   // stopping is noticed between chunks
// A device answers an open at once and takes a chunk within its latency; one
// that does not in this long is held by something else (a full pipe, a
// server gone). The program's waits for it pass in steps that take keys and
// answer the ending signals.
constexpr long AnswerLimitMs = 3000;
constexpr int WaitStepMs = 20;
constexpr int StopWaitMs = 500;   // for the worker to end at the close

// Where the worker's samples go: ALSA's default device, or a raw file that a
// test names (the same queue, worker and stop, without a sound card).
struct PcmOutput {
    bool (*Open)();
    long (*Write)(const int16_t* samples, size_t count);   // samples taken, < 0 when the output is gone
    void (*Drain)();                                       // the last tone sounds out
    void (*Close)();                                       // at once, dropping what is pending
};

enum class PlayerPhase { Opening, Playing, OpenFailed };

struct SoundPlayer {
    const PcmOutput* Output = nullptr;
    pthread_t Worker{};
    std::vector<int16_t> Slots[QueueSlots];
    std::atomic<unsigned> Queued{0};
    std::atomic<unsigned> Played{0};
    std::atomic<unsigned> Wake{0};
    std::atomic<bool> Stopping{false};
    std::atomic<bool> WorkerAlive{false};
    std::atomic<PlayerPhase> Phase{PlayerPhase::Opening};
    std::atomic<long> BusySince{0};   // when the worker called into the output; 0 outside such a call
    bool GivenUp = false;             // the output stopped answering: nothing more is queued
};

struct SoundState {
    SoundPlayer Player;
    std::string OpenError;
    std::string WorkerError;   // the worker's open failure, read once its phase says so
    std::string RawOutputPath;
    int RawOutputFd = -1;
};
SoundState Sound;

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

struct AlsaState {
    AlsaCalls Calls;
    void* Library = nullptr;
    snd_pcm_t* Pcm = nullptr;
};
AlsaState Alsa;

template <typename Call>
bool Resolve(Call& call, const char* name) {
    call = reinterpret_cast<Call>(dlsym(Alsa.Library, name));
    return call != nullptr;
}

// Once: the library stays loaded for the rest of the run.
bool LoadAlsa() {
    if (Alsa.Library) return true;
    const char* chosen = std::getenv(SoundLibraryVariable);
    void* library = dlopen(chosen && *chosen ? chosen : SoundLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Sound.WorkerError = std::string("the sound library could not be loaded: ") + (why ? why : SoundLibrary);
        return false;
    }
    Alsa.Library = library;
    bool all = Resolve(Alsa.Calls.SetErrorHandler, "snd_lib_error_set_handler") && Resolve(Alsa.Calls.Open, "snd_pcm_open") &&
               Resolve(Alsa.Calls.SetParams, "snd_pcm_set_params") && Resolve(Alsa.Calls.Write, "snd_pcm_writei") &&
               Resolve(Alsa.Calls.Recover, "snd_pcm_recover") && Resolve(Alsa.Calls.Drain, "snd_pcm_drain") &&
               Resolve(Alsa.Calls.Prepare, "snd_pcm_prepare") && Resolve(Alsa.Calls.Drop, "snd_pcm_drop") &&
               Resolve(Alsa.Calls.Close, "snd_pcm_close") && Resolve(Alsa.Calls.ErrorText, "snd_strerror");
    if (!all) {
        const char* why = dlerror();
        Sound.WorkerError = std::string("the sound library could not be loaded: ") + (why ? why : "a call is missing");
        dlclose(library);
        Alsa.Library = nullptr;
    }
    return all;
}

constexpr unsigned LatencyMicroseconds = 100000;

// ALSA's own complaints would land on the program's screen.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool AlsaFailed(int error) {
    Sound.WorkerError = std::string("the sound device \"") + SoundDevice + "\" cannot be opened: " + Alsa.Calls.ErrorText(error);
    return false;
}

bool OpenAlsa() {
    if (!LoadAlsa()) return false;
    Alsa.Calls.SetErrorHandler(QuietAlsaError);
    int error = Alsa.Calls.Open(&Alsa.Pcm, SoundDevice, SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
        Alsa.Pcm = nullptr;
        return AlsaFailed(error);
    }
    error = Alsa.Calls.SetParams(Alsa.Pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SoundSampleRate, 1,
                           LatencyMicroseconds);
    if (error < 0) {
        Alsa.Calls.Close(Alsa.Pcm);
        Alsa.Pcm = nullptr;
        return AlsaFailed(error);
    }
    return true;
}

long WriteAlsa(const int16_t* samples, size_t count) {
    snd_pcm_sframes_t n = Alsa.Calls.Write(Alsa.Pcm, samples, count);
    if (n < 0) n = Alsa.Calls.Recover(Alsa.Pcm, static_cast<int>(n), 1);
    return n;
}

void DrainAlsa() {
    Alsa.Calls.Drain(Alsa.Pcm);
    Alsa.Calls.Prepare(Alsa.Pcm);
}

void CloseAlsa() {
    Alsa.Calls.Drop(Alsa.Pcm);
    Alsa.Calls.Close(Alsa.Pcm);
    Alsa.Pcm = nullptr;
}

constexpr PcmOutput AlsaOutput = {OpenAlsa, WriteAlsa, DrainAlsa, CloseAlsa};

#endif


bool OpenRawFile() {
    Sound.RawOutputFd = open(Sound.RawOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, RawFileMode);
    if (Sound.RawOutputFd < 0) Sound.WorkerError = Sound.RawOutputPath + " cannot be opened: " + std::strerror(errno);
    return Sound.RawOutputFd >= 0;
}

long WriteRawFile(const int16_t* samples, size_t count) {
    const std::string bytes(reinterpret_cast<const char*>(samples), count * sizeof(int16_t));
    return WriteWhole(Sound.RawOutputFd, bytes.data(), bytes.size()) ? static_cast<long>(count) : -1;
}

void DrainRawFile() {}

void CloseRawFile() {
    close(Sound.RawOutputFd);
    Sound.RawOutputFd = -1;
}

constexpr PcmOutput RawFileOutput = {OpenRawFile, WriteRawFile, DrainRawFile, CloseRawFile};

// The device unless a test named a file; nullptr when built without a sound library.
const PcmOutput* ChosenOutput() {
    if (!Sound.RawOutputPath.empty()) return &RawFileOutput;
#ifdef KALVANO_HAVE_ALSA
    return &AlsaOutput;
#else
    return nullptr;
#endif
}

// What the line's messages name: the device, or the test's file.
std::string OutputName() {
    if (!Sound.RawOutputPath.empty()) return Sound.RawOutputPath;
#ifdef KALVANO_HAVE_ALSA
    return std::string("the sound device \"") + SoundDevice + "\"";
#else
    return "the sound output";
#endif
}

void WakeWorker() {
    Sound.Player.Wake.fetch_add(1);
    Sound.Player.Wake.notify_one();
}

// A call into the output, timed so that the program can tell one that does
// not return.
template <typename Call>
auto Timed(Call call) {
    Sound.Player.BusySince.store(std::max(MonotonicMs(), 1L));
    auto result = call();
    Sound.Player.BusySince.store(0);
    return result;
}

void PlaySamples(const std::vector<int16_t>& samples) {
    SoundPlayer& player = Sound.Player;
    const size_t chunk = static_cast<size_t>(SoundSampleRate) * ChunkMilliseconds / 1000;
    size_t done = 0;
    while (done < samples.size() && !player.Stopping) {
        long n = Timed([&] { return player.Output->Write(samples.data() + done, std::min(chunk, samples.size() - done)); });
        if (n < 0) return;   // the device has gone: this block is lost
        done += static_cast<size_t>(n);
    }
}

void PlayQueue(SoundPlayer& player) {
    for (;;) {
        unsigned wake = player.Wake.load();
        if (player.Stopping) return;
        unsigned played = player.Played.load();
        if (played == player.Queued.load()) {
            player.Wake.wait(wake);
            continue;
        }
        PlaySamples(player.Slots[played % QueueSlots]);
        if (player.Stopping) return;
        // Nothing behind it: let the last tone sound out before it counts as played.
        if (played + 1 == player.Queued.load()) Timed([&] { player.Output->Drain(); return 0; });
        player.Played.store(played + 1);
    }
}

void* RunWorker(void*) {
    SoundPlayer& player = Sound.Player;
    bool opened = Timed([&] { return player.Output->Open(); });
    player.Phase.store(opened ? PlayerPhase::Playing : PlayerPhase::OpenFailed);
    if (opened) {
        PlayQueue(player);
        player.Output->Close();
    }
    player.WorkerAlive.store(false);
    return nullptr;
}

// The output has answered none of the worker's calls for too long.
bool OutputHeld() {
    long since = Sound.Player.BusySince.load();
    return since != 0 && MonotonicMs() - since > AnswerLimitMs;
}

// Gives the output up: the worker is left to its call, and nothing more is
// queued for it.
void GiveUp(const std::string& why) {
    Sound.Player.GivenUp = true;
    Sound.Player.Stopping = true;
    Sound.OpenError = OutputName() + " " + why;
}

bool StartWorker() {
    // Signals belong to the program's thread, where the exit chain runs.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    Sound.Player.WorkerAlive.store(true);
    bool started = pthread_create(&Sound.Player.Worker, nullptr, RunWorker, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) Sound.Player.WorkerAlive.store(false);
    return started;
}

}   // namespace

bool OpenSoundOutput() {
    SoundPlayer& player = Sound.Player;
    Sound.OpenError.clear();
    if (player.WorkerAlive) {   // an earlier output that never answered
        Sound.OpenError = OutputName() + " is still held by a call that did not return";
        return false;
    }
    player.Output = ChosenOutput();
    if (player.Output == nullptr) {
        Sound.OpenError = "the program was built without live sound";
        return false;
    }
    player.Queued = 0;
    player.Played = 0;
    player.Stopping = false;
    player.GivenUp = false;
    player.Phase = PlayerPhase::Opening;
    if (!StartWorker()) {
        Sound.OpenError = "the sound output's worker cannot be started";
        return false;
    }
    while (player.Phase == PlayerPhase::Opening && !OutputHeld()) PassTerminalTime(WaitStepMs);
    if (player.Phase == PlayerPhase::Playing) return true;
    if (player.Phase == PlayerPhase::OpenFailed) {
        pthread_join(player.Worker, nullptr);
        Sound.OpenError = Sound.WorkerError;
        return false;
    }
    GiveUp("did not open within " + std::to_string(AnswerLimitMs / 1000) + " seconds");
    pthread_detach(player.Worker);
    return false;
}

void CloseSoundOutput() {
    SoundPlayer& player = Sound.Player;
    player.Stopping = true;
    WakeWorker();
    // A worker inside a call that does not return is left to it.
    long end = MonotonicMs() + StopWaitMs;
    while (player.WorkerAlive && MonotonicMs() < end) {
        timespec pause{0, 1000000L};
        nanosleep(&pause, nullptr);
    }
    if (!player.WorkerAlive) pthread_join(player.Worker, nullptr);
    else pthread_detach(player.Worker);
    player.Played.store(player.Queued.load());
}

bool SoundOutputStalled() {
    if (!Sound.Player.GivenUp && Sound.Player.Phase == PlayerPhase::Playing && OutputHeld())
        GiveUp("stopped taking samples");
    return Sound.Player.GivenUp;
}

void QueueSoundSamples(std::vector<int16_t> samples) {
    SoundPlayer& player = Sound.Player;
    unsigned queued = player.Queued.load();
    while (queued - player.Played.load() >= QueueSlots) {
        if (SoundOutputStalled()) return;
        PassTerminalTime(WaitStepMs);
    }
    if (player.GivenUp) return;
    player.Slots[queued % QueueSlots] = std::move(samples);
    player.Queued.store(queued + 1);
    WakeWorker();
}

void WaitForSoundOutput() {
    while (Sound.Player.Played.load() != Sound.Player.Queued.load() && !SoundOutputStalled())
        PassTerminalTime(WaitStepMs);
}

void SetSoundOutputFile(const std::string& path) { Sound.RawOutputPath = path; }

const std::string& SoundOutputError() { return Sound.OpenError; }
