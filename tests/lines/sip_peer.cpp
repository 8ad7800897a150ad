// SPDX-License-Identifier: MIT
#include "sip_peer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

bool TakesBoth(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Every address: a line may listen on the machine's own as well.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool free = true;
    for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
        int socketFd = socket(AF_INET, type, 0);
        free = free && socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (socketFd >= 0) close(socketFd);
    }
    return free;
}

}   // namespace

// Below the kernel's range of ephemeral ports: a port the kernel hands to
// some other socket of a test running beside this one (a baresip's client
// or media socket) between this check and the listener's bind would leave
// the listener without its port. Where a test starts looks random, so that
// tests running side by side seldom try the same ports.
int FreeLoopbackPort() {
    constexpr int First = 20000, Count = 12000;
    static unsigned next = static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(time(nullptr));
    for (int attempt = 0; attempt < 200; ++attempt) {
        int port = First + static_cast<int>(next++ * 2654435761u % Count);
        if (TakesBoth(port)) return port;
    }
    return 0;
}

std::string LoopbackConfig(int sipPort, std::string_view listenAddress) {
    bool loopback = listenAddress == "127.0.0.1";
    return "sip_listen\t\t" + std::string(listenAddress) + ":" + std::to_string(sipPort) + "\n" +
           (loopback ? "net_interface\t\t127.0.0.1\n" : "") +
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

UserSipFolder::UserSipFolder(int servicePort, std::string_view extraConfig, std::string_view accountParameters,
                             std::string_view listenAddress)
    : Port(FreeLoopbackPort()) {
    Folder.Write({"config", LoopbackConfig(Port, listenAddress) + std::string(extraConfig)});
    Folder.Write({"accounts", "# the line's account\n<sip:kalvano@127.0.0.1:" + std::to_string(servicePort) +
                                  ">;regint=0" + std::string(accountParameters) + "\n"});
}

std::string UserSipFolder::Contact() const { return "sip:kalvano@127.0.0.1:" + std::to_string(Port); }

SipService::SipService(std::string_view user, std::string_view answerMode) : SipPort(FreeLoopbackPort()) {
    Folder.Write({"config", LoopbackConfig(SipPort) + "module\t\t\tstdio.so\n"
                                                      "module_tmp\t\taccount.so\n"
                                                      "module_app\t\tmenu.so\n"});
    Folder.Write({"accounts", "<sip:" + std::string(user) + "@127.0.0.1:" + std::to_string(SipPort) +
                                  ">;answermode=" + std::string(answerMode) + ";regint=0\n"});
    int input[2], output[2];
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
    close(output[1]);
    Input = input[1];
    Out = output[0];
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

void SipService::Tell(std::string_view command) {
    if (write(Input, command.data(), command.size()) < 0) {
    }
}

std::string SendSipRequest(std::string_view address, int port, std::string_view method, std::string_view body) {
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof own;
    if (bind(sock, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&own), &length) != 0) {
        close(sock);
        return "";
    }
    std::string from = "127.0.0.1:" + std::to_string(ntohs(own.sin_port));
    std::string target = std::string(address) + ":" + std::to_string(port);
    std::string id = std::to_string(Clock::now().time_since_epoch().count());
    std::string request = std::string(method) + " sip:kalvano@" + target + " SIP/2.0\r\n" +
                          "Via: SIP/2.0/UDP " + from + ";branch=z9hG4bK" + id + "\r\n" +
                          "Max-Forwards: 70\r\n" + "From: <sip:stranger@" + from + ">;tag=" + id + "\r\n" +
                          "To: <sip:kalvano@" + target + ">\r\n" + "Call-ID: " + id + "@127.0.0.1\r\n" +
                          "CSeq: 1 " + std::string(method) + "\r\n" +
                          (body.empty() ? "" : "Content-Type: text/plain\r\n") +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, std::string(address).c_str(), &to.sin_addr);
    sendto(sock, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    timeval wait{2, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer[2048];
    ssize_t n = recv(sock, answer, sizeof answer - 1, 0);
    close(sock);
    if (n <= 0) return "";
    std::string text(answer, static_cast<size_t>(n));
    return text.substr(0, text.find("\r\n"));
}

std::string NetworkAddress() {
    ifaddrs* all = nullptr;
    std::string found = "127.0.0.1";
    if (getifaddrs(&all) != 0) return found;
    for (ifaddrs* a = all; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        found = text;
        break;
    }
    freeifaddrs(all);
    return found;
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
