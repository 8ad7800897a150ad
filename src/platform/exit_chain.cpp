// SPDX-License-Identifier: MIT
#include "platform/exit_chain.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gathers handlers, one message and notes in static state until EndProgram uses them up. Handlers
// run first, so what they print, note or set as the message still comes out.
constexpr int MaxExitHandlers = 16;
ExitHandler Handlers[MaxExitHandlers];
int HandlerCount = 0;
std::string ExitMessage;

// The notes of devices that could not be used, written out at the end.
char Notes[2048];
size_t NotesLength = 0;

bool Noted(std::string_view line) { return std::string_view(Notes, NotesLength).find(line) != std::string_view::npos; }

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
        // Taken off the list before it runs, so a handler that itself ends the program goes on
        // with the older ones.
        ExitHandler h = Handlers[--HandlerCount];
        h();
    }
}

}   // namespace

void AddExitHandler(ExitHandler handler) {
    if (HandlerCount < MaxExitHandlers) Handlers[HandlerCount++] = handler;
}

void SetExitMessage(std::string_view text) { ExitMessage = text; }

void NoteAtExit(std::string_view text) {
    // One note keeps at most 2048 / 4 = 512 bytes, its newline not counted.
    std::string_view line = text.substr(0, sizeof Notes / 4);
    if (Noted(line) || NotesLength + line.size() + 1 > sizeof Notes) return;
    std::memcpy(Notes + NotesLength, line.data(), line.size());
    NotesLength += line.size();
    Notes[NotesLength++] = '\n';
}

void EndProgram(int code) {
    RunExitHandlers();
    std::fflush(stdout);
    if (!ExitMessage.empty()) std::fprintf(stderr, "kalvano: %s\n", ExitMessage.c_str());
    std::fflush(stderr);
    WriteNotes();
    // _exit runs no static destructors and flushes no stdio buffers, hence the fflush calls before
    // it.
    _exit(code);
}
