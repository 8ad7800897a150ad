// SPDX-License-Identifier: MIT
#include "platform/exit_chain.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int MaxExitHandlers = 16;
struct ExitChainState {
    ExitHandler Handlers[MaxExitHandlers] = {};
    int HandlerCount = 0;
    std::string ExitMessage;
    // The notes of devices that could not be used, written out at the end.
    char Notes[2048] = {};
    size_t NotesLength = 0;
};
ExitChainState Chain;

bool Noted(std::string_view line) { return std::string_view(Chain.Notes, Chain.NotesLength).find(line) != std::string_view::npos; }

void WriteNotes() {
    size_t done = 0;
    while (done < Chain.NotesLength) {
        ssize_t n = write(STDERR_FILENO, Chain.Notes + done, Chain.NotesLength - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void RunExitHandlers() {
    while (Chain.HandlerCount > 0) {
        ExitHandler h = Chain.Handlers[--Chain.HandlerCount];
        h();
    }
}

}   // namespace

void AddExitHandler(ExitHandler handler) {
    if (Chain.HandlerCount < MaxExitHandlers) Chain.Handlers[Chain.HandlerCount++] = handler;
}

void SetExitMessage(std::string_view text) { Chain.ExitMessage = text; }

void NoteAtExit(std::string_view text) {
    std::string_view line = text.substr(0, sizeof Chain.Notes / 4);
    if (Noted(line) || Chain.NotesLength + line.size() + 1 > sizeof Chain.Notes) return;
    std::memcpy(Chain.Notes + Chain.NotesLength, line.data(), line.size());
    Chain.NotesLength += line.size();
    Chain.Notes[Chain.NotesLength++] = '\n';
}

void EndProgram(int code) {
    RunExitHandlers();
    std::fflush(stdout);
    if (!Chain.ExitMessage.empty()) std::fprintf(stderr, "kalvano: %s\n", Chain.ExitMessage.c_str());
    std::fflush(stderr);
    WriteNotes();
    _exit(code);
}
