// SPDX-License-Identifier: MIT
// The SIP line's baresip, a SIP user agent run as a child process on the
// line's private folder: driven through a pipe to its standard input, its
// output (copied to a log in the private folder, never the terminal) read
// line by line for what it says of the line.
//
// baresip never outlives the program: it is told to quit when the line
// closes (the exit chain closes it on every way out), and it gets a
// parent-death signal when the program is killed outright.
#pragma once
#include <string>
#include <string_view>

// Opens the log and starts baresip on the folder. False when it could not be
// started (the log may be open all the same: StopBaresip closes it).
bool StartBaresip(const std::string& program, const std::string& folder);
// Tells it to quit and waits a short time, then ends it; closes the log.
// Safe from the exit chain, also inside a signal handler.
void StopBaresip();
// A command line for its standard input; a full pipe drops it, never blocks.
void TellBaresip(std::string_view command);
// Copies what baresip said to its log, handing each whole line to hear.
using BaresipHearer = void (*)(std::string_view line);
void ReadBaresip(BaresipHearer hear);
// True once, when baresip has ended on its own: it is collected, nothing more
// is told to it.
bool BaresipJustEnded();
// The process id of the running baresip, -1 when none.
int BaresipChild();

// What a line of baresip's output says of the line.
enum class LineNews {
    Nothing,
    Ready,
    Connecting,
    Ringing,
    Established,
    Closed,
    DialFailed,
    Registered,
    RegisterFailed
};
struct BaresipSays {
    LineNews News;
    std::string Reason;   // for Closed: the SIP status or error text
};
BaresipSays ReadBaresipLine(std::string_view line);
