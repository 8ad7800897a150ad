// Hayes modem commands: "AT" + text + ";" + CR, echoed on screen row 2.
#pragma once
#include <string>
#include <string_view>

extern std::string DialPrefix;   // "DT" or "DP"

constexpr int CommandLineLimit = 36;   // characters of a command line, CR included

void SetDialPrefixFromSettings();   // called by LoadAll: "DT" for tone, "DP" for pulse
void StartModem();
void SendModemCommand(std::string_view text);
void SendDialCommand(std::string_view text);
void DialService();
void HangUp();
