// SPDX-License-Identifier: MIT
// The SIP line's baresip, a SIP user agent run as a child process on the
// line's private folder: driven through a pipe to its standard input, its
// standard output read line by line for what it says of the line.
//
// baresip writes its own news (the log of its calls and registrations) to
// standard output and what its menu shows (the echo of the commands it reads,
// their replies, the bodies of the messages it receives) to standard error.
// A peer's text reaches standard output only inside one line, never at its
// start (a SIP header holds no line feed), so a line's start is baresip's own;
// standard error, where a message's body lands with its line feeds, goes
// nowhere. The log in the private folder (never the terminal) keeps the
// news without the touch tones.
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
// Reads what baresip said: each whole line of its news goes to its log
// (touch tones left out) and to hear.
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
    Incoming,
    Registered,
    RegisterFailed
};
struct BaresipSays {
    LineNews News;
    std::string Reason;   // for Closed: the SIP status or error text
    std::string Peer;     // for Connecting, Established and Closed: the call's far end, as dialled
};
// Each news is known by how baresip starts its line: a peer's text in it
// (a display name, a reason phrase) changes nothing of what the line says.
BaresipSays ReadBaresipLine(std::string_view line);
// True for a line that speaks of touch tones (sent or received): kept off disk.
bool SpeaksOfKeys(std::string_view line);
