// SPDX-License-Identifier: MIT
#include "lines/sip_process.h"

#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/plain_files.h"

namespace {

constexpr int QuitWaitMs = 2000;   // baresip ends its call and quits in far less
constexpr int TermWaitMs = 1000;
constexpr int EndPollMs = 10;
// At most 16 gulps of 2048 bytes, 32 KiB, are taken in one call, so a talkative child cannot hold
// the caller; the rest waits for the next call.
constexpr int OutputGulps = 16;
constexpr size_t LongestOutputLine = 4096;

struct BaresipState {
    ChildProcess Child;
    int Log = -1;
    std::string Partial;   // the output line read so far
};

// The one child that the functions below share, so only one baresip can be run at a time.
BaresipState Baresip;

// The news known by the text a line starts with.
struct StartPattern {
    std::string_view Text;
    LineNews News;
};
constexpr StartPattern StartPatterns[] = {
    {"baresip is ready.", LineNews::Ready},
    {"call: connecting to '", LineNews::Connecting},
    {"call: SIP Progress: 18", LineNews::Ringing},
    {"menu: ua_connect failed", LineNews::DialFailed},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Warnings come in colour: the escape sequences go first.
std::string WithoutEscapes(std::string_view line) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\x1b') {
            plain += line[i];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '[') ++i;
        while (i + 1 < line.size() && !(line[i + 1] >= '@' && line[i + 1] <= '~')) ++i;
        ++i;
    }
    return plain;
}

// "call: connecting to 'sip:5550142@example.net'..": the address between the quotes.
std::string Quoted(std::string_view text) {
    size_t open = text.find('\''), close = text.rfind('\'');
    return close > open ? std::string(text.substr(open + 1, close - open - 1)) : "";
}

// A SIP status of success: "200 OK".
bool Accepted(std::string_view status) { return status.size() >= 3 && status[0] == '2'; }


// One whole line of baresip's news: to its log (unless it speaks of the
// keys) and, with hear, to the line.
void TakeLine(BaresipHearer hear) {
    if (Baresip.Partial.empty()) return;
    if (Baresip.Log >= 0 && !SpeaksOfKeys(Baresip.Partial)) {
        Baresip.Partial += '\n';
        WriteWhole(Baresip.Log, Baresip.Partial.data(), Baresip.Partial.size());
        Baresip.Partial.pop_back();
    }
    if (hear) hear(Baresip.Partial);
    Baresip.Partial.clear();
}

// Reads its news line by line (a line ends at a line feed only: a carriage
// return is a peer's as well as baresip's).
void ReadOutput(BaresipHearer hear) {
    char gulp[2048];
    for (int i = 0; i < OutputGulps; ++i) {
        long n = ReadFromChild(Baresip.Child, gulp, sizeof gulp);
        if (n <= 0) break;
        for (long k = 0; k < n; ++k) {
            if (gulp[k] == '\n')
                TakeLine(hear);
            else if (Baresip.Partial.size() < LongestOutputLine)
                Baresip.Partial += gulp[k];
        }
    }
}

// Polls every 10 ms until the child has ended or the time is up. It goes on draining the output
// into the log, since a child blocked on a full pipe could not quit.
bool ChildEnded(int waitMs) {
    for (long long until = MonotonicMs() + waitMs;;) {
        ReadOutput(nullptr);
        if (PollChild(Baresip.Child.Pid) != ChildState::Running) return true;
        if (MonotonicMs() >= until) return false;
        SleepQuietly(EndPollMs);
    }
}

}   // namespace

bool StartBaresip(const std::string& program, const std::string& folder) {
    Baresip.Log = OpenPrivateLog(folder + "/baresip.log");
    // Half a line left from an earlier run would otherwise be joined to the first line of this
    // one.
    Baresip.Partial.clear();
    return StartChild(program, {program, "-f", folder}, Baresip.Child);
}

void StopBaresip() {
    if (Baresip.Child.Pid > 0) {
        TellBaresip("/quit\n");   // ends the call the way the far end is told of it
        if (!ChildEnded(QuitWaitMs)) {
            AskChildToEnd(Baresip.Child.Pid);
            if (!ChildEnded(TermWaitMs)) KillChild(Baresip.Child.Pid);
        }
    }
    // Done even without a running child: after a failed start, or after BaresipJustEnded,
    // descriptors may still be open.
    Baresip.Child.Pid = -1;
    CloseDescriptor(Baresip.Child.Input);
    CloseDescriptor(Baresip.Child.Output);
    CloseDescriptor(Baresip.Log);
}

void TellBaresip(std::string_view command) { WriteToChild(Baresip.Child, command); }

void ReadBaresip(BaresipHearer hear) { ReadOutput(hear); }

bool BaresipJustEnded() {
    if (Baresip.Child.Pid < 0 || PollChild(Baresip.Child.Pid) != ChildState::Ended) return false;
    // With Pid at -1 the next call returns false. Output and the log stay open until StopBaresip,
    // so last words can still be read.
    Baresip.Child.Pid = -1;
    CloseDescriptor(Baresip.Child.Input);
    return true;
}

int BaresipChild() { return Baresip.Child.Pid; }

BaresipSays ReadBaresipLine(std::string_view line) {
    std::string plain = WithoutEscapes(line);
    std::string_view text = plain;
    for (const StartPattern& p : StartPatterns)
        if (text.starts_with(p.Text)) return {p.News, "", p.News == LineNews::Connecting ? Quoted(text) : ""};
    if (text.starts_with("reg: ")) {
        // "reg: AOR: 403 Forbidden ()", "reg: AOR: Connection timed out"
        size_t colon = text.find(": ", 5);
        std::string_view status = colon == std::string_view::npos ? text : text.substr(colon + 2);
        return {Accepted(status) ? LineNews::Registered : LineNews::RegisterFailed, std::string(status), ""};
    }
    if (text.starts_with("All ") && text.find(" registered successfully") != std::string_view::npos)
        return {LineNews::Registered, "", ""};
    // The rest start with one word (the account's address, or the far end's
    // as dialled) and a colon.
    size_t colon = text.find(": ");
    if (colon == std::string_view::npos || text.substr(0, colon).find(' ') != std::string_view::npos)
        return {LineNews::Nothing, "", ""};
    std::string word(text.substr(0, colon));
    std::string_view rest = text.substr(colon);
    if (rest.starts_with(": Call established: "))
        return {LineNews::Established, "", std::string(rest.substr(20))};
    if (rest.starts_with(": Incoming call from: ")) return {LineNews::Incoming, "", ""};
    if (rest.starts_with(": session closed")) {
        std::string_view reason = rest.substr(16);
        return {LineNews::Closed, std::string(reason.starts_with(": ") ? reason.substr(2) : ""), word};
    }
    if (rest.starts_with(": Call with ")) {
        std::string_view peer = rest.substr(12);
        size_t end = peer.find(" terminated");
        if (end != std::string_view::npos) return {LineNews::Closed, "", std::string(peer.substr(0, end))};
    }
    if (rest.starts_with(": {")) {
        // "AOR: {0/UDP/v4} 200 OK () [1 binding]": a registration accepted
        size_t close = rest.find("} ");
        if (close != std::string_view::npos && Accepted(rest.substr(close + 2))) return {LineNews::Registered, "", ""};
    }
    return {LineNews::Nothing, "", ""};
}

bool SpeaksOfKeys(std::string_view line) {
    for (size_t i = 0; i + 4 <= line.size(); ++i)
        if (Upper(line[i]) == 'D' && Upper(line[i + 1]) == 'T' && Upper(line[i + 2]) == 'M' && Upper(line[i + 3]) == 'F')
            return true;
    return false;
}
