#include "platform/exit_chain.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int MaxExitHandlers = 16;
ExitHandler Handlers[MaxExitHandlers];
int HandlerCount = 0;
volatile sig_atomic_t Ending = 0;

void RunExitHandlers() {
    while (HandlerCount > 0) {
        ExitHandler h = Handlers[--HandlerCount];
        h();
    }
}

void OnSignal(int signal) {
    if (Ending) _exit(128 + signal);
    EndProgram(128 + signal);
}

}  // namespace

void AddExitHandler(ExitHandler handler) {
    if (HandlerCount < MaxExitHandlers) Handlers[HandlerCount++] = handler;
}

void EndProgram(int code) {
    Ending = 1;
    RunExitHandlers();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaction(s, &action, nullptr);
}
