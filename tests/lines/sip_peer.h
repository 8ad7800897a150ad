// SPDX-License-Identifier: MIT
// Real baresip processes for the SIP line's tests, on the loopback only: the
// far end of the call (the service, answering by itself or when told, and
// noting the touch-tone events it receives), a stranger who calls the line,
// the user's baresip folder for the line, and SIP requests out of any dialog.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/e2e.h"

// A port free for both UDP and TCP on every address (SIP listens on both),
// below the kernel's range of ephemeral ports.
int FreeLoopbackPort();

// Config lines every test baresip shares: SIP on the loopback (or on the
// address given: with "0.0.0.0" on the machine's network address), audio to and from a sine source
// and ALSA's null device (no sound card needed), G.711, no status line.
std::string LoopbackConfig(int sipPort, std::string_view listenAddress = "127.0.0.1");

// The user's baresip folder: a config of LoopbackConfig and extra lines, and an
// account (of a user "kalvano") whose domain is the service's address, so a
// bare number is dialled there. Without registration: nobody to register with.
// The account's parameters may add to that (";answermode=auto").
struct UserSipFolder {
    TempFolder Folder;
    int Port;
    UserSipFolder(int servicePort, std::string_view extraConfig = "", std::string_view accountParameters = "",
                  std::string_view listenAddress = "127.0.0.1");
    std::string Contact() const;   // where a stranger calls the line
};

using Clock = std::chrono::steady_clock;

// The service: baresip with the given user's account, answering by itself
// (or, with "manual", when told "/accept"). A stranger is one too.
class SipService {
public:
    explicit SipService(std::string_view user, std::string_view answerMode = "auto");
    ~SipService();
    SipService(const SipService&) = delete;
    SipService& operator=(const SipService&) = delete;

    int Port() const { return SipPort; }
    // Waits until a line of its output holds the text; false on time-out.
    bool WaitFor(std::string_view text, double seconds = 10);
    // The touch-tone events received (their starts), in order.
    std::string Keys();
    // When the last event of a key started; the epoch when none.
    Clock::time_point LastKeyTime();
    Clock::time_point FirstKeyTime();
    // When each key's event started, in order.
    std::vector<Clock::time_point> KeyTimes();
    bool CallEnded();   // a call was established and has ended since
    bool WaitForCallEnd(double seconds = 10);
    std::string Output();
    // A command line for its menu ("/dial ...\n").
    void Tell(std::string_view command);

private:
    void ReadOutput();

    TempFolder Folder;
    int SipPort;
    pid_t Pid = -1;
    int Input = -1;
    int Out = -1;
    std::thread Reader;
    std::mutex Lock;
    std::string Text;
    std::string KeysHeard;
    Clock::time_point FirstKey{};
    Clock::time_point LastKey{};
    std::vector<Clock::time_point> KeyStarts;
};

// Sends a SIP request out of any dialog (MESSAGE with a text body, OPTIONS)
// from the loopback to the address and port, as anyone on the network may;
// returns the status line of the answer, empty when none came.
std::string SendSipRequest(std::string_view address, int port, std::string_view method, std::string_view body = "");
// An IPv4 address of this machine's other than the loopback's; 127.0.0.1 when it has none.
std::string NetworkAddress();

// The baresip processes whose parent is the given process.
std::vector<pid_t> BaresipChildrenOf(pid_t parent);
// The baresip processes whose command line names a path inside the folder.
std::vector<pid_t> BaresipsUsing(const std::string& folder);
// True while a process runs (a zombie counts as gone).
bool ProcessRuns(pid_t pid);
// Waits until the process has gone; false on time-out.
bool WaitForProcessGone(pid_t pid, double seconds);
