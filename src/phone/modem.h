// SPDX-License-Identifier: MIT
// Hayes modem commands: "AT" + text + ";" + CR, echoed on screen row 2.
#pragma once
#include <string>
#include <string_view>

// The state of the call, which the modem alone writes: how the next dial line
// is dialled, and which quotes the service gives.
struct CallLineState {
    std::string DialPrefix = "DT";   // "DT" or "DP"
    // The quote service is taking option symbols (the quote requests switch
    // it); a hang-up ends that with the call.
    bool OptionQuoteMode = false;
};
const CallLineState& CallLine();

constexpr int CommandLineLimit = 36;   // characters of a command line, CR included

void SetDialPrefixFromSettings();   // called by LoadAll: "DT" for tone, "DP" for pulse
// The quote service is switched to options (true) or stocks; false when it
// already gave those, so that the request need not say so.
bool SwitchQuoteMode(bool options);
// The call is over: the service's quote mode goes with it. HangUp ends every call so.
void EndCall();

constexpr char PortFailedMessage[] = "Can't open comport";

// Opens the port and sends the modem its set-up; a port that cannot be opened
// writes PortFailedMessage at the cursor.
void StartModem();
// True once after a StartModem that could not open the port: the screen that
// asked shows PortFailedMessage on its message line after its paint, where
// it stays until the next key.
bool TakePortFailure();
void SendModemCommand(std::string_view text);
void SendDialCommand(std::string_view text);
// A request that carries a security code, the codeLength characters before its
// closing "#": the modem gets the text as it is, the echo on row 2 shows an
// asterisk for each character of the code, as every screen does.
void SendDialCommandWithCode(std::string_view text, size_t codeLength);
void DialService();
void HangUp();
