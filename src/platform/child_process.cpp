// SPDX-License-Identifier: MIT
#include "platform/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/clock.h"

namespace {

[[noreturn]] void RunChild(const char* program, char* const arguments[], int input, int output, int errors, pid_t parent) {
    // Ended with the program, however it ends; and off its terminal's signals.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    setsid();
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    closefrom(3);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program, arguments);
    _exit(127);
}

void ClosePipes(int pipes[][2], int count) {
    for (int i = 0; i < count; ++i) {
        close(pipes[i][0]);
        close(pipes[i][1]);
    }
}

}   // namespace

std::string FindProgramOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + program;
        // Folders are tried in PATH order and the first match wins. The regular file test is
        // needed because a folder can pass the X_OK test too.
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool StartChild(const std::string& program, const std::vector<std::string>& arguments, ChildProcess& child) {
    // Made before the fork: the child may only make system calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);   // its error
    if (nowhere < 0) return false;
    int pipes[2][2];   // its input and output
    for (int i = 0; i < 2; ++i) {
        if (pipe2(pipes[i], O_CLOEXEC) == 0) continue;
        ClosePipes(pipes, i);
        close(nowhere);
        return false;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) RunChild(program.c_str(), argv.data(), pipes[0][0], pipes[1][1], nowhere, parent);
    close(nowhere);
    for (int i = 0; i < 2; ++i) close(pipes[i][i == 0 ? 0 : 1]);
    if (pid < 0) {
        for (int i = 0; i < 2; ++i) close(pipes[i][i == 0 ? 1 : 0]);
        return false;
    }
    for (int i = 0; i < 2; ++i) fcntl(pipes[i][i == 0 ? 1 : 0], F_SETFL, O_NONBLOCK);
    child.Pid = pid;
    child.Input = pipes[0][1];
    child.Output = pipes[1][0];
    return true;
}

void WriteToChild(const ChildProcess& child, std::string_view bytes) {
    if (child.Input < 0) return;
    struct sigaction ignore {
    }, previous{};
    // Writing to a pipe with no reader raises SIGPIPE, which by default ends the program; it is
    // ignored for this write only.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    WriteWhole(child.Input, bytes.data(), bytes.size());
    sigaction(SIGPIPE, &previous, nullptr);
}

long ReadFromChild(const ChildProcess& child, char* buffer, size_t size) {
    if (child.Output < 0) return 0;
    for (;;) {
        ssize_t n = read(child.Output, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

ChildState PollChild(int pid) {
    pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done == pid) return ChildState::Ended;
    if (done < 0 && errno == ECHILD) return ChildState::NotOurs;
    return ChildState::Running;
}

void AskChildToEnd(int pid) { kill(pid, SIGTERM); }

void KillChild(int pid) {
    kill(pid, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie.
    waitpid(pid, nullptr, 0);
}
