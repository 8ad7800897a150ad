// SPDX-License-Identifier: MIT
#include "platform/terminal_input.h"

#include "platform/clock.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/key_buffer.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"

namespace {

constexpr uint8_t CtrlZ = 0x1A;
constexpr size_t ReadChunk = 4096;
constexpr size_t RawLimit = 64 * 1024;   // beyond this the terminal's own queue keeps the bytes

struct InputState {
    int InputFd = -1;
    TerminalInputHooks Hooks{};
    // Bytes read and not yet decoded: still "in the terminal", as the PC's
    // keyboard controller held a key until the program or the buffer took it.
    std::string Raw;
    size_t RawStart = 0;
    KeyDecoder Decoder{};
    long LastByteMs = 0;   // when the decoder was last fed, for the wait on a held sequence
    KeyBuffer TypeAhead{};
    bool ScanPending = false;
    uint8_t PendingScan = 0;
    int (*IdleStep)() = nullptr;
};
InputState Input;

bool RawEmpty() { return Input.RawStart >= Input.Raw.size(); }

// What the terminal has now, without waiting. A terminal that is gone ends
// the program as its hang-up signal would.
void ReadAvailable() {
    if (Input.Raw.size() - Input.RawStart >= RawLimit) return;
    if (RawEmpty()) {
        Input.Raw.clear();
        Input.RawStart = 0;
    }
    char chunk[ReadChunk];
    ssize_t n = read(Input.InputFd, chunk, sizeof chunk);
    if (n > 0) {
        Input.Raw.append(chunk, static_cast<size_t>(n));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    NoteEndSignal(SIGHUP);
    EndIfSignalled();
}

// Acts on the signals noted since the last look.
void ActOnSignals() {
    DrainSignalWake();
    EndIfSignalled();
    if (TakeResizeNoted() && Input.Hooks.Repaint) Input.Hooks.Repaint();
    if (TakeStopNoted() && Input.Hooks.Suspend) Input.Hooks.Suspend();
}

// Waits for input or a signal, at most timeoutMs (-1: no limit). True when
// the terminal has bytes to read.
bool WaitForInput(int timeoutMs) {
    pollfd fds[2] = {{Input.InputFd, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    int count = fds[1].fd >= 0 ? 2 : 1;
    int ready = poll(fds, static_cast<nfds_t>(count), timeoutMs);
    if (ready < 0) {
        ActOnSignals();
        return false;
    }
    if (count == 2 && (fds[1].revents & POLLIN)) ActOnSignals();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return true;
    if (fds[0].revents & POLLNVAL) {
        NoteEndSignal(SIGHUP);
        EndIfSignalled();
    }
    return false;
}

// A decoded key, before anyone takes it: Ctrl-Z stops the program (the
// terminal's own suspend key, which raw mode hands over as a byte), and keys
// typed blind are not taken. False when nothing is left to take.
bool Admit(const DosKey& key) {
    if (key.Char == CtrlZ) {
        if (Input.Hooks.Suspend) Input.Hooks.Suspend();
        return false;
    }
    return !Input.Hooks.TakesKey || Input.Hooks.TakesKey(key.Char);
}

void BufferKey(const DosKey& key) {
    if (!Admit(key)) return;
    if (!PutKey(Input.TypeAhead, key) && Input.Hooks.Bell) Input.Hooks.Bell();
}

void BufferKeys(const DecodedKeys& keys) {
    for (int i = 0; i < keys.Count; ++i) BufferKey(keys.Keys[i]);
}

DecodedKeys FeedNextRawByte() {
    Input.LastByteMs = MonotonicMs();
    return FeedKeyByte(Input.Decoder, static_cast<uint8_t>(Input.Raw[Input.RawStart++]));
}

// The held bytes waited long enough for the rest: they are decoded as they are.
bool HeldWaitOver() {
    int wait = KeyDecoderWaitMs(Input.Decoder);
    return wait > 0 && MonotonicMs() - Input.LastByteMs >= wait;
}

int HeldWaitLeft() {
    int wait = KeyDecoderWaitMs(Input.Decoder);
    if (wait == 0) return -1;
    long left = wait - (MonotonicMs() - Input.LastByteMs);
    return left < 0 ? 0 : static_cast<int>(left);
}

// Busy time: everything typed goes into the buffer.
void DecodeAllIntoBuffer() {
    while (!RawEmpty()) BufferKeys(FeedNextRawByte());
    if (HeldWaitOver()) BufferKeys(ExpireKeyDecoder(Input.Decoder));
}

// Waiting time: raw bytes are decoded up to the first key that is admitted;
// what else that byte completed goes into the buffer behind it.
bool DecodeOneKey(DosKey& key) {
    while (!RawEmpty() || HeldWaitOver()) {
        DecodedKeys keys = RawEmpty() ? ExpireKeyDecoder(Input.Decoder) : FeedNextRawByte();
        int i = 0;
        while (i < keys.Count && !Admit(keys.Keys[i])) ++i;
        if (i == keys.Count) continue;
        key = keys.Keys[i];
        for (++i; i < keys.Count; ++i) BufferKey(keys.Keys[i]);
        return true;
    }
    return false;
}

// The shorter of two waits, where -1 is no limit.
int EarlierWait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

int HandOut(const DosKey& key) {
    if (key.Char != 0) return key.Char;
    Input.ScanPending = true;
    Input.PendingScan = key.Scan;
    return 0;
}

}   // namespace

void StartTerminalInput(int fd, TerminalInputHooks hooks) {
    Input.InputFd = fd;
    Input.Hooks = hooks;
    Input.Raw.clear();
    Input.RawStart = 0;
    Input.Decoder = {};
    Input.TypeAhead = {};
    Input.ScanPending = false;
}

void StopTerminalInput() { Input.InputFd = -1; }

int NextTerminalKeyByte() {
    if (Input.ScanPending) {
        Input.ScanPending = false;
        return Input.PendingScan;
    }
    for (;;) {
        ActOnSignals();
        DosKey key{};
        if (TakeKey(Input.TypeAhead, key) || DecodeOneKey(key)) return HandOut(key);
        int wait = EarlierWait(HeldWaitLeft(), Input.Hooks.WaitTask ? Input.Hooks.WaitTask() : -1);
        // Keys already typed come first: the step waits for the next quiet moment.
        if (Input.IdleStep && !TerminalKeyWaiting()) wait = EarlierWait(wait, Input.IdleStep());
        if (WaitForInput(wait)) ReadAvailable();
    }
}

void SetKeyIdleStep(int (*step)()) { Input.IdleStep = step; }

void PassTerminalTime(int milliseconds) {
    long end = MonotonicMs() + milliseconds;
    for (;;) {
        ActOnSignals();
        DecodeAllIntoBuffer();
        long left = end - MonotonicMs();
        if (left <= 0) return;
        int held = HeldWaitLeft();
        int wait = held >= 0 && held < left ? held : static_cast<int>(left);
        if (Input.InputFd < 0) {
            timespec pause{wait / 1000, (wait % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
        } else if (WaitForInput(wait)) {
            ReadAvailable();
        }
    }
}

int TypeAheadCount() { return Input.TypeAhead.Count; }

bool TerminalKeyWaiting() {
    if (Input.ScanPending || Input.TypeAhead.Count > 0 || !RawEmpty() || KeyDecoderWaitMs(Input.Decoder) > 0) return true;
    if (Input.InputFd < 0) return false;
    pollfd input{Input.InputFd, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & POLLIN);
}
