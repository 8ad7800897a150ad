// SPDX-License-Identifier: MIT
#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>

#include "platform/exit_chain.h"

namespace {

constexpr int EndingSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGINT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MaxCrashHandlers = 8;
constexpr size_t CrashStackSize = 64 * 1024;

// Written by the handlers: plain flags and a pipe, nothing that allocates.
struct SignalState {
    volatile sig_atomic_t EndSignal = 0;
    volatile sig_atomic_t Resized = 0;
    volatile sig_atomic_t StopAsked = 0;
    int WakePipe[2] = {-1, -1};
    CrashHandler CrashHandlers[MaxCrashHandlers] = {};
    int CrashHandlerCount = 0;   // set before any crash can use it
    volatile sig_atomic_t Crashing = 0;
    alignas(16) uint8_t CrashStack[CrashStackSize] = {};
};
SignalState Signals;

// Async-signal-safe calls only: write(2) on the pipe; errno saved and put back.
void Wake() {
    int saved = errno;
    char byte = 1;
    if (Signals.WakePipe[1] >= 0) (void)!write(Signals.WakePipe[1], &byte, 1);   // a full pipe is awake already
    errno = saved;
}

// Calls: write(2) (through Wake). The first ending signal is the one the
// program ends with; the rest only wake the wait again.
void OnEndingSignal(int signal) {
    if (Signals.EndSignal == 0) Signals.EndSignal = signal;
    Wake();
}

// Calls: write(2) (through Wake).
void OnResize(int) {
    Signals.Resized = 1;
    Wake();
}

// Calls: write(2) (through Wake).
void OnStop(int) {
    Signals.StopAsked = 1;
    Wake();
}

// Calls: what the crash handlers call (tcsetattr, ioctl, unlink), then
// signal(2) and raise(3), all async-signal-safe. A second crash inside the
// handlers goes straight to the default action.
void OnCrash(int signal) {
    if (!Signals.Crashing) {
        Signals.Crashing = 1;
        for (int i = Signals.CrashHandlerCount - 1; i >= 0; --i) Signals.CrashHandlers[i]();
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int s : EndingSignals) sigaddset(&action.sa_mask, s);
    sigaction(signal, &action, nullptr);
}

bool OpenWakePipe() {
    if (Signals.WakePipe[0] >= 0) return true;
    if (pipe2(Signals.WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Signals.WakePipe[0] = Signals.WakePipe[1] = -1;
        return false;
    }
    return true;
}

}   // namespace

void InstallSignalHandlers() {
    OpenWakePipe();
    for (int s : EndingSignals) Handle(s, OnEndingSignal, SA_RESTART);
    Handle(SIGWINCH, OnResize, SA_RESTART);
    Handle(SIGTSTP, OnStop, SA_RESTART);
    // Its own stack, so that a stack overflow can still give the terminal back.
    stack_t stack{};
    stack.ss_sp = Signals.CrashStack;
    stack.ss_size = sizeof Signals.CrashStack;
    sigaltstack(&stack, nullptr);
    for (int s : CrashSignals) Handle(s, OnCrash, SA_ONSTACK | SA_RESETHAND);
}

int SignalWakeDescriptor() { return Signals.WakePipe[0]; }

void DrainSignalWake() {
    char bytes[64];
    if (Signals.WakePipe[0] < 0) return;
    while (read(Signals.WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

int EndSignalNoted() { return Signals.EndSignal; }

void NoteEndSignal(int signal) {
    if (Signals.EndSignal == 0) Signals.EndSignal = signal;
}

void EndIfSignalled() {
    if (Signals.EndSignal != 0) EndProgram(128 + Signals.EndSignal);
}

bool TakeResizeNoted() {
    if (!Signals.Resized) return false;
    Signals.Resized = 0;
    return true;
}

bool TakeStopNoted() {
    if (!Signals.StopAsked) return false;
    Signals.StopAsked = 0;
    return true;
}

void AddCrashHandler(CrashHandler handler) {
    if (Signals.CrashHandlerCount < MaxCrashHandlers) Signals.CrashHandlers[Signals.CrashHandlerCount++] = handler;
}

void StopUntilContinued() {
    struct sigaction standard {
    }, ours{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    Signals.StopAsked = 0;
}
