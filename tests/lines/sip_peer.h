// SPDX-License-Identifier: MIT
// Real baresip processes for the SIP line's tests, on the loopback only: the
// far end of the call (the service, answering by itself and noting the
// touch-tone events it receives) and the user's baresip folder for the line.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/e2e.h"

// A port free for both UDP and TCP on 127.0.0.1 (SIP listens on both).
int FreeLoopbackPort();

// Config lines every test baresip shares: loopback only, audio to and from
// a sine source and ALSA's null device (no sound card needed), G.711, no
// status line.
std::string LoopbackConfig(int sipPort);

// The user's baresip folder: a config of LoopbackConfig and extra lines, and an
// account (of a user "kalvano") whose domain is the service's address, so a
// bare number is dialled there. Without registration: nobody to register with.
struct UserSipFolder {
    TempFolder Folder;
    int Port;
    UserSipFolder(int servicePort, std::string_view extraConfig = "");
};

using Clock = std::chrono::steady_clock;

// The service: baresip with the given user's account, answering by itself.
class SipService {
public:
    explicit SipService(std::string_view user);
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

// The baresip processes whose parent is the given process.
std::vector<pid_t> BaresipChildrenOf(pid_t parent);
// The baresip processes whose command line names a path inside the folder.
std::vector<pid_t> BaresipsUsing(const std::string& folder);
// True while a process runs (a zombie counts as gone).
bool ProcessRuns(pid_t pid);
// Waits until the process has gone; false on time-out.
bool WaitForProcessGone(pid_t pid, double seconds);
