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

// Copies what baresip said to its log; with hear, reads it line by line too.
void ReadOutput(BaresipHearer hear) {
    char gulp[2048];
    for (int i = 0; i < OutputGulps; ++i) {
        long n = ReadFromChild(Baresip.Child, gulp, sizeof gulp);
        if (n <= 0) return;
        if (Baresip.Log >= 0) WriteWhole(Baresip.Log, gulp, static_cast<size_t>(n));
        if (!hear) continue;
        for (long k = 0; k < n; ++k) {
            char c = gulp[k];
            if (c == '\n' || c == '\r') {
                // Empty lines are not handed on, so a CR LF pair makes one call, not two. The view
                // points into Partial, which is cleared right after: hear must copy what it wants
                // to keep.
                if (!Baresip.Partial.empty()) hear(Baresip.Partial);
                Baresip.Partial.clear();
            } else if (Baresip.Partial.size() < LongestOutputLine) {
                // Past 4096 characters the rest of a line is dropped up to its end, and hear gets
                // the beginning.
                Baresip.Partial += c;
            }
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
    // Warnings come in colour: the escape sequences go first.
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\x1b') {
            plain += line[i];
            continue;
        }
        // The "[" lies itself between "@" and "~" and would pass for the final byte. In ESC[31m it
        // is skipped here, the loop passes "31", and the "m" is dropped as the end.
        if (i + 1 < line.size() && line[i + 1] == '[') ++i;
        while (i + 1 < line.size() && !(line[i + 1] >= '@' && line[i + 1] <= '~')) ++i;
        ++i;
    }
    std::string_view text = plain;
    if (!text.empty() && text[0] == '/') return {LineNews::Nothing, ""};   // the echo of a command sent
    struct Pattern {
        std::string_view Text;
        LineNews News;
        bool AtStart;
    };
    // The first entry that matches wins, in table order. "18" takes in 180 as well as 183.
    static constexpr Pattern Patterns[] = {
        {"baresip is ready.", LineNews::Ready, true},
        {"call: connecting to ", LineNews::Connecting, true},
        {"call: SIP Progress: 18", LineNews::Ringing, true},
        {": Call established: ", LineNews::Established, false},
        {": session closed: ", LineNews::Closed, false},
        {"ua_connect failed", LineNews::DialFailed, false},
        {"registered successfully", LineNews::Registered, false},
    };
    for (const Pattern& p : Patterns) {
        size_t found = text.find(p.Text);
        if (found == std::string_view::npos || (p.AtStart && found != 0)) continue;
        BaresipSays says{p.News, ""};
        if (p.News == LineNews::Closed) says.Reason = std::string(text.substr(found + p.Text.size()));
        return says;
    }
    if (text.find(": Call with ") != std::string_view::npos && text.find(" terminated") != std::string_view::npos)
        return {LineNews::Closed, ""};
    if (text.substr(0, 5) == "reg: ") {
        // "reg: AOR: 200 OK" or "reg: AOR: 403 Forbidden", "reg: AOR: Connection timed out"
        size_t colon = text.find(": ", 5);
        std::string_view status = colon == std::string_view::npos ? text : text.substr(colon + 2);
        // "200 OK" counts as registered, "403 Forbidden" and "Connection timed out" as failed.
        bool accepted = !status.empty() && status[0] == '2' && status.size() >= 3;
        return {accepted ? LineNews::Registered : LineNews::RegisterFailed, std::string(status)};
    }
    return {LineNews::Nothing, ""};
}
