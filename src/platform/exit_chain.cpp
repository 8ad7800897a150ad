#include "platform/exit_chain.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int MaxExitHandlers = 16;
ExitHandler Handlers[MaxExitHandlers];
int HandlerCount = 0;
std::string ExitMessage;

void RunExitHandlers() {
    while (HandlerCount > 0) {
        ExitHandler h = Handlers[--HandlerCount];
        h();
    }
}

}  // namespace

void AddExitHandler(ExitHandler handler) {
    if (HandlerCount < MaxExitHandlers) Handlers[HandlerCount++] = handler;
}

void SetExitMessage(std::string_view text) { ExitMessage = text; }

void EndProgram(int code) {
    RunExitHandlers();
    std::fflush(stdout);
    if (!ExitMessage.empty()) std::fprintf(stderr, "kalvano: %s\n", ExitMessage.c_str());
    std::fflush(stderr);
    _exit(code);
}
