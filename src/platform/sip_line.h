// SPDX-License-Identifier: MIT
// A telephone line through a SIP account, for users without a modem
// (KALVANO_COMn=sip): the call is placed by baresip, a SIP user agent run as a
// child process. The user's baresip folder ($HOME/.baresip, or the folder
// KALVANO_SIP_HOME names) keeps their account and settings; baresip runs on a
// private folder (0700, removed at the end) holding a link to their accounts
// and their config without any module that takes commands from outside.
//
// The program's Hayes command lines are read by the same command reader as the
// tone dialer's. The first dial command dials its number, up to its first
// comma; what follows, and every dial command while the call stands, goes out
// as touch-tone events (RFC 4733), one key every 2 x S11 ms, a comma a 2 s
// pause. H0 ends the call; closing the line ends the call and baresip.
//
// baresip is driven through a pipe to its standard input; its output (a log
// in the private folder, never the terminal) is read for the call's progress,
// which goes to the phone layer in a modem's words through the handler of
// serial_device.h. That reading and the pacing of the keys run while the
// program waits for a key (the terminal's key-wait task).
//
// baresip never outlives the program: it is told to quit when the line
// closes (the exit chain closes it on every way out), and it gets a
// parent-death signal when the program is killed outright.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// True for the device name that asks for the SIP line.
bool IsSipLineName(std::string_view deviceName);

// Checks that baresip is installed and the user has an account, prepares the
// private folder and starts baresip. False (and the cause noted for the end of
// the program) when the line cannot be had; port is only for that note.
bool StartSipLine(int port);
// Ends any call, lets baresip quit (or ends it), removes the private folder.
// Safe to call from the exit chain, also inside a signal handler.
void StopSipLine();
bool SipLineRunning();
// One byte of a command line.
void SipLineByte(uint8_t b);
// Reads what baresip has said and sends the keys that are due; returns the
// milliseconds it may rest. The key-wait task while the line runs.
int PollSipLine();

// --- the parts, for tests ---

// The process id of the running baresip, -1 when none.
int SipLineChild();
// The private folder in use, empty when none.
const std::string& SipLineFolder();

// The user's config made safe for the line: every module that takes commands
// from outside is left out, the modules the line needs are added when missing
// (with modulePath when the config names none), the status line is off.
std::string LineConfig(std::string_view userConfig, const std::string& modulePath);
// The config for a user without one: G.711 and, when installed, Opus; ALSA's
// default device.
std::string MinimalLineConfig(const std::string& modulePath, bool withOpus);
// True when an accounts file holds at least one account line.
bool HoldsAccount(std::string_view accounts);

// The first dial command of a call: the address to dial (the number up to the
// first comma, its dial modifier, dashes, blanks and parentheses dropped; a
// number without "@" is completed by baresip with the account's domain), and
// the keys that follow it.
struct SipDial {
    std::string Address;
    std::string Keys;
};
SipDial SplitDialText(std::string_view dialText);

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
// A modem's words for the end of a call that had been answered, or had rung.
const char* EndOfCallWords(std::string_view reason, bool wasAnswered, bool wasRinging);
