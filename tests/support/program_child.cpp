// SPDX-License-Identifier: MIT
#include "support/program_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "support/e2e_processes.h"

extern char** environ;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::vector<std::string> ProgramEnvironment(const TempFolder& devices, const std::string& modemPath,
                                            const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        if (name == "COLUMNS" || name == "LINES" || name == "LANG" || name.rfind("LC_", 0) == 0 ||
            name.rfind("KALVANO_", 0) == 0 || name == "TERMINFO" || name == "TERMCAP" || name == "NO_COLOR" ||
            name == "XDG_DATA_HOME")
            continue;
        env[name] = entry.substr(eq + 1);
    }
    env["TERM"] = "xterm-256color";
    env["LC_ALL"] = "C.UTF-8";
    env["KALVANO_COM1"] = modemPath.empty() ? devices.PathOf("no-modem") : modemPath;
    for (int port = 2; port <= 4; ++port)
        env["KALVANO_COM" + std::to_string(port)] = devices.PathOf("no-com" + std::to_string(port));
    env["KALVANO_LPT1"] = devices.PathOf("printer.out");
    env["XDG_DATA_HOME"] = devices.PathOf("no-data-home");
    for (const auto& [name, value] : extra) {
        if (value.empty())
            env.erase(name);
        else
            env[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> PointersOf(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

[[noreturn]] void ExecProgram(const std::string& folder, char** argv, char** envp) {
    signal(SIGPIPE, SIG_DFL);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv, envp);
    const char message[] = "e2e: cannot run the program\n";
    ssize_t ignored = write(2, message, sizeof message - 1);
    (void)ignored;
    _exit(127);
}

bool PollUntil(const std::function<bool()>& condition, double seconds) {
    for (auto start = Clock::now(); !condition();) {
        if (SecondsSince(start) >= seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
