// SPDX-License-Identifier: MIT
#include "sip_peer.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Provides the far end of a test call and the means to look at baresip processes from outside.
// Free ports and generated configs go into temporary folders, and SipService starts baresip on one
// of them with pipes for its input and output. A reader thread collects the output and picks out
// the touch-tone events with their times; the accessors copy that state under the same Lock, so
// tests can ask while the call runs. Shutdown has a fixed order: quit the process, join the
// reader, then close its pipe. The process helpers take their answers from /proc alone.
int FreeLoopbackPort() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 lets the kernel choose; getsockname writes the chosen number back into address,
        // which the TCP bind below then tries.
        if (bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(udp);
            continue;
        }
        int tcp = socket(AF_INET, SOCK_STREAM, 0);
        bool both = bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Both sockets are closed before the number is handed out, because baresip has to bind the
        // port itself.
        close(tcp);
        close(udp);
        if (both) return ntohs(address.sin_port);
    }
    return 0;
}

// Callers append lines of their own, so the text must end in a newline.
std::string LoopbackConfig(int sipPort) {
    return "sip_listen\t\t127.0.0.1:" + std::to_string(sipPort) +
           "\n"
           "net_interface\t\t127.0.0.1\n"
           "module_path\t\t/usr/lib/baresip/modules\n"
           "module\t\t\tg711.so\n"
           "module\t\t\talsa.so\n"
           "module\t\t\tausine.so\n"
           "audio_player\t\talsa,null\n"
           "audio_alert\t\talsa,null\n"
           // A source that keeps time: ALSA's null device gives samples as fast
           // as they are taken, and touch-tone events timed by them get lost.
           "audio_source\t\tausine,440\n"
           "ausrc_srate\t\t48000\n"
           "ausrc_channels\t\t2\n"
           "statmode_default\toff\n";
}

// The config listens on this folder's own Port, while the account names the service's port, so
// calls go there; regint=0 means no registration is attempted.
UserSipFolder::UserSipFolder(int servicePort, std::string_view extraConfig) : Port(FreeLoopbackPort()) {
    Folder.Write({"config", LoopbackConfig(Port) + std::string(extraConfig)});
    Folder.Write(
        {"accounts", "# the line's account\n<sip:kalvano@127.0.0.1:" + std::to_string(servicePort) + ">;regint=0\n"});
}

// The user part of the account is the number that callers must dial. The account answers by
// itself, and the stdio and menu modules let the destructor's /quit arrive through standard input.
SipService::SipService(std::string_view user) : SipPort(FreeLoopbackPort()) {
    Folder.Write({"config", LoopbackConfig(SipPort) + "module\t\t\tstdio.so\n"
                                                      "module_tmp\t\taccount.so\n"
                                                      "module_app\t\tmenu.so\n"});
    Folder.Write({"accounts", "<sip:" + std::string(user) + "@127.0.0.1:" + std::to_string(SipPort) +
                                  ">;answermode=auto;regint=0\n"});
    int input[2], output[2];
    // Close-on-exec keeps the pipe ends out of other programs started later. The dup2 copies in
    // the child do not carry the flag, so baresip still gets its three streams.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    Pid = fork();
    if (Pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that dies takes its service along
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        execlp("baresip", "baresip", "-f", Folder.Path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    // With this copy left open, the reader would not see the end of the output when baresip exits,
    // and the join in the destructor would hang.
    close(output[1]);
    Input = input[1];
    Out = output[0];
    // Started only after Out is set, since the thread reads from it at once.
    Reader = std::thread([this] { ReadOutput(); });
    WaitFor("baresip is ready.");
}

SipService::~SipService() {
    if (Pid > 0) {
        // If baresip is already gone, the write then fails with an error instead of ending the
        // test program by a signal.
        signal(SIGPIPE, SIG_IGN);
        const char quit[] = "/quit\n";
        if (write(Input, quit, sizeof quit - 1) < 0) {
        }
        // Allows about 2 s (200 rounds of 10 ms) for an orderly quit before the kill.
        for (int i = 0; i < 200 && waitpid(Pid, nullptr, WNOHANG) == 0; ++i) usleep(10000);
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
    }
    if (Input >= 0) close(Input);
    // The reader stops at the end of the output, which comes once baresip has gone; Out is closed
    // after the join because the thread still uses it until then.
    if (Reader.joinable()) Reader.join();
    if (Out >= 0) close(Out);
}

void SipService::ReadOutput() {
    constexpr std::string_view Event = "received event: '";
    // Kept across reads, so a line split between two blocks is put together before it is examined.
    std::string line;
    char buffer[1024];
    for (;;) {
        ssize_t n = read(Out, buffer, sizeof buffer);
        if (n <= 0) return;
        // One time is taken for the whole block, so events that arrive in the same read share it.
        // The lock comes after the blocking read, so accessors do not wait on a silent baresip.
        Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> guard(Lock);
        for (ssize_t i = 0; i < n; ++i) {
            Text += buffer[i];
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            size_t at = line.find(Event);
            // Only the event that begins a key counts; taking the end=1 ones too would enter a key
            // more than once. A line with "received event: '5'" and "(end=0)" adds 5, the
            // character right after the quote.
            if (at != std::string::npos && line.find("(end=0)") != std::string::npos) {
                if (KeysHeard.empty()) FirstKey = now;
                KeysHeard += line[at + Event.size()];
                LastKey = now;
                KeyStarts.push_back(now);
            }
            line.clear();
        }
    }
}

// The search covers everything since the start, so text printed before the call matches at once.
// The lock is let go before each sleep, or the reader could not add anything.
bool SipService::WaitFor(std::string_view text, double seconds) {
    Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Text.find(text) != std::string::npos) return true;
        }
        usleep(5000);
    }
    return false;
}

std::string SipService::Keys() {
    std::lock_guard<std::mutex> guard(Lock);
    return KeysHeard;
}

// Means something only once Keys() is no longer empty.
Clock::time_point SipService::FirstKeyTime() {
    std::lock_guard<std::mutex> guard(Lock);
    return FirstKey;
}

std::vector<Clock::time_point> SipService::KeyTimes() {
    std::lock_guard<std::mutex> guard(Lock);
    return KeyStarts;
}

Clock::time_point SipService::LastKeyTime() {
    std::lock_guard<std::mutex> guard(Lock);
    return LastKey;
}

bool SipService::CallEnded() {
    std::lock_guard<std::mutex> guard(Lock);
    // The search for an end starts at the first established call, so a call closed before it was
    // answered does not count.
    size_t established = Text.find("Call established");
    if (established == std::string::npos) return false;
    return Text.find(" terminated", established) != std::string::npos ||
           Text.find("session closed", established) != std::string::npos;
}

bool SipService::WaitForCallEnd(double seconds) {
    // 200 rounds of 5 ms make a second; the check after the loop covers the last sleep.
    for (int i = 0; i < seconds * 200; ++i) {
        if (CallEnded()) return true;
        usleep(5000);
    }
    return CallEnded();
}

std::string SipService::Output() {
    std::lock_guard<std::mutex> guard(Lock);
    return Text;
}

namespace {

// Fields of /proc/PID/stat: "pid (comm) state ppid ...".
bool ReadStat(pid_t pid, std::string& comm, char& state, pid_t& parent) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name may itself contain spaces or parentheses, so it runs from the first "(" to the last
    // ")". From "812 (baresip) S 800 ..." come the name baresip, state S and parent 800. A process
    // that has gone gives an empty text and false.
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > text.size()) return false;
    comm = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    long ppid = 0;
    rest >> state >> ppid;
    parent = static_cast<pid_t>(ppid);
    return true;
}

}   // namespace

std::vector<pid_t> BaresipChildrenOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        std::string comm;
        char state = 0;
        pid_t ppid = 0;
        // Names in /proc that are not numbers give 0 and are skipped; so are zombies, which have
        // exited and only wait to be reaped.
        if (pid > 0 && ReadStat(pid, comm, state, ppid) && ppid == parent && comm == "baresip" && state != 'Z')
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

std::vector<pid_t> BaresipsUsing(const std::string& folder) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || !ProcessRuns(pid)) continue;
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string command((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The arguments are separated by zero bytes, and the string keeps them all, so the folder
        // is found in whichever argument holds it. The added slash stops /tmp/a from matching
        // /tmp/ab.
        if (command.rfind("baresip", 0) == 0 || command.find("/baresip") != std::string::npos)
            if (command.find(folder + "/") != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// A zombie counts as gone, so the answer does not depend on whether its parent has reaped it yet.
bool ProcessRuns(pid_t pid) {
    std::string comm;
    char state = 0;
    pid_t parent = 0;
    return ReadStat(pid, comm, state, parent) && state != 'Z' && state != 'X';
}

bool WaitForProcessGone(pid_t pid, double seconds) {
    // Rounds of 10 ms: 0.1 s gives ten of them, and 0 leaves just the single check at the end.
    for (int i = 0; i < seconds * 100; ++i) {
        if (!ProcessRuns(pid)) return true;
        usleep(10000);
    }
    return !ProcessRuns(pid);
}
