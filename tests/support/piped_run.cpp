// SPDX-License-Identifier: MIT
// The program without a terminal, and a terminal of the program's resized.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/e2e_processes.h"
#include "support/program_child.h"

PipedRun RunPiped(const TempFolder& folder, const std::vector<std::string>& arguments, std::string_view input,
                  std::string program, double seconds) {
    signal(SIGPIPE, SIG_IGN);
    PipedRun result;
    std::vector<std::string> args{std::move(program)};
    for (const auto& a : arguments) args.push_back(a);
    TempFolder devices;
    std::vector<std::string> env = ProgramEnvironment(devices, "", {});
    std::vector<char*> argv = PointersOf(args);
    std::vector<char*> envp = PointersOf(env);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setsid();   // no controlling terminal: the program must not find one
        ExecProgram(folder.Path, argv.data(), envp.data());
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    WriteAllBytes(in[1], input);
    close(in[1]);

    SetNonBlocking(out[0]);
    SetNonBlocking(err[0]);
    auto start = Clock::now();
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && SecondsSince(start) < seconds) {
        pollfd fds[2] = {{out[0], short(outOpen ? POLLIN : 0), 0}, {err[0], short(errOpen ? POLLIN : 0), 0}};
        poll(fds, 2, 50);
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            bool& open = i == 0 ? outOpen : errOpen;
            std::string& text = i == 0 ? result.Stdout : result.Stderr;
            for (;;) {
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    text.append(buffer, size_t(n));
                    continue;
                }
                if (n == 0) open = false;
                break;
            }
        }
    }
    close(out[0]);
    close(err[0]);

    int status = 0;
    double left = std::max(0.0, seconds - SecondsSince(start));
    if (!PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, left)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the piped program did not end within " << SecondsText(seconds) << "; killed";
        return result;
    }
    result.ExitCode = ExitCodeOf(status);
    return result;
}

bool ResizeProgramTerminal(int pid, int columns, int rows) {
    std::string terminal = "/proc/" + std::to_string(pid) + "/fd/0";
    int fd = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    bool done = ioctl(fd, TIOCSWINSZ, &size) == 0;
    close(fd);
    return done;
}
