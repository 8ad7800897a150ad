// SPDX-License-Identifier: MIT
// A telephone line through a SIP account, for users without a modem
// (KALVANO_COMn=sip): the call is placed by baresip (sip_process.h) on the
// user's account (sip_config.h).
//
// The program's Hayes command lines are read by the same command reader as the
// tone line's. The dial command of a call's number (the phone layer says
// which, SetSipLineDialing) places the call to its number, up to its first
// comma; what follows, and every dial command while the call stands, goes out
// as touch-tone events (RFC 4733) into that call only, one key every
// 2 x S11 ms, a comma a 2 s pause. Any other dial command with no call
// standing places none: its keys go nowhere, and the line says NO CARRIER.
// H0 ends the call, whatever the line believes of it; closing the line ends
// the call and baresip.
//
// The line's call is the only one: baresip answers no incoming call (the
// line's accounts and config see to that, sip_config.h) and the line refuses
// each one that rings, busy.
//
// What baresip says of the call goes to the phone layer in a modem's words
// through the line's progress handler. That reading and the pacing of the keys
// run while the program waits for a key (the line's poll, the terminal's
// key-wait task).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "lines/line_kind.h"

// Checks that baresip is installed and the user has an account, prepares the
// private folder and starts baresip. False (and the cause noted for the end of
// the program) when the line cannot be had; port is only for that note.
bool StartSipLine(int port, std::string_view setting = "");
// Ends any call, lets baresip quit (or ends it), removes the private folder.
// Safe to call from the exit chain, also inside a signal handler.
void StopSipLine();
// One byte of a command line.
void SipLineByte(uint8_t b);
// Reads what baresip has said and sends the keys that are due; returns the
// milliseconds it may rest.
int PollSipLine();
// Where the call's progress goes (RINGING, CONNECT, BUSY, NO ANSWER, NO
// CARRIER, NO DIALTONE).
void SetSipLineProgress(LineProgressHandler handler);
// True while the phone layer sends the dial command of a call's number.
void SetSipLineDialing(bool dialing);

// --- the parts, for tests ---

// The process id of the running baresip, -1 when none.
int SipLineChild();
// The private folder in use, empty when none.
const std::string& SipLineFolder();

// The first dial command of a call: the address to dial (the number up to the
// first comma, its dial modifier, dashes, blanks and parentheses dropped; a
// number without "@" is completed by baresip with the account's domain), and
// the keys that follow it.
struct SipDial {
    std::string Address;
    std::string Keys;
};
SipDial SplitDialText(std::string_view dialText);

// A modem's words for the end of a call that had been answered, or had rung.
const char* EndOfCallWords(std::string_view reason, bool wasAnswered, bool wasRinging);
