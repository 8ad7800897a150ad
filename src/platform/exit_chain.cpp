#include "platform/exit_chain.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int MaxExitHandlers = 16;
ExitHandler Handlers[MaxExitHandlers];
int HandlerCount = 0;
volatile sig_atomic_t Ending = 0;

// Written out from EndProgram, which may run inside a signal handler: a fixed buffer.
char Notes[2048];
size_t NotesLength = 0;

bool Noted(std::string_view line) {
    return std::string_view(Notes, NotesLength).find(line) != std::string_view::npos;
}

void WriteNotes() {
    size_t done = 0;
    while (done < NotesLength) {
        ssize_t n = write(STDERR_FILENO, Notes + done, NotesLength - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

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
    WriteNotes();
    _exit(code);
}

void NoteAtExit(std::string_view text) {
    std::string_view line = text.substr(0, sizeof Notes / 4);
    if (Noted(line) || NotesLength + line.size() + 1 > sizeof Notes) return;
    std::memcpy(Notes + NotesLength, line.data(), line.size());
    NotesLength += line.size();
    Notes[NotesLength++] = '\n';
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaction(s, &action, nullptr);
}
