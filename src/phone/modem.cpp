// SPDX-License-Identifier: MIT
#include "phone/modem.h"

#include <algorithm>
#include <string>

#include "lines/port_line.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

std::string DialPrefix = "DT";
bool OptionQuoteMode = false;

namespace {

constexpr char ToneDial[] = "DT";
constexpr char PulseDial[] = "DP";
constexpr int EchoRow = 2;

bool Dialing = false;      // only while DialService sends the telephone number
bool PortFailed = false;   // the last StartModem could not open the port

// The characters of a command line that the echo shows as asterisks.
struct EchoMask {
    size_t From = 0;
    size_t Length = 0;
};

// Sends the line byte by byte and echoes each byte on row 2 as it goes; the
// closing CR puts the echo cursor back to column 1, so the row shows the rest.
// The row is cleared in the colours in force; the screen goes on in Normal.
void SendCommandLine(std::string line, EchoMask mask = {}) {
    if (line.size() > static_cast<size_t>(CommandLineLimit)) line.resize(CommandLineLimit);
    ScreenPlace kept = BeginAsideRow(EchoRow);
    ClearToEndOfLine();
    UseScheme(Prompt);
    for (size_t i = 0; i < line.size(); ++i) {
        SendByte(static_cast<uint8_t>(line[i]));
        WriteChar(i >= mask.From && i - mask.From < mask.Length ? '*' : line[i]);
    }
    EndAside(kept);
    UseScheme(Normal);
}

// "AT", the dial prefix, the text and ";"; the mask counts from the text's start.
void SendDialLine(std::string_view text, EchoMask mask) {
    if (Dialing && Settings.PhoneType == 1) DialPrefix = PulseDial;
    std::string head = "AT" + DialPrefix;
    if (mask.Length > 0) mask.From += head.size();
    SendCommandLine(head + std::string(text) + ";\r", mask);
    // Touch tones after a pulse-dialled number still go out as tones.
    DialPrefix = ToneDial;
}

// A line without a modem tells how its call goes (RINGING, CONNECT ...): the
// words take the echo row, as a modem's answer would; whatever the screen was
// doing (its window, cursor and colours) is left as it was.
void ShowLineProgress(const char* words) { WriteAsideRow(EchoRow, Prompt, words); }

}   // namespace

void SetDialPrefixFromSettings() {
    if (Settings.PhoneType == 0) DialPrefix = ToneDial;
    if (Settings.PhoneType == 1) DialPrefix = PulseDial;
}

void StartModem() {
    int baud = Settings.BaudRate == 1 ? 1200 : 300;
    std::string init = Text(Settings.InitString) + " S11=" + std::to_string(Settings.DialSpeed);
    SetLineProgressHandler(ShowLineProgress);
    PortFailed = !OpenPort(Settings.CommPort, baud, 'N', 8, 1);
    if (PortFailed) WriteText(PortFailedMessage);
    SendModemCommand(init);
}

bool TakePortFailure() {
    bool failed = PortFailed;
    PortFailed = false;
    return failed;
}

void SendModemCommand(std::string_view text) { SendCommandLine("AT" + std::string(text) + ";\r"); }

void SendDialCommand(std::string_view text) { SendDialLine(text, {}); }

void SendDialCommandWithCode(std::string_view text, size_t codeLength) {
    size_t end = text.rfind('#');
    if (end == std::string_view::npos) end = text.size();
    codeLength = std::min(codeLength, end);
    SendDialLine(text, {end - codeLength, codeLength});
}

void DialService() {
    Dialing = true;
    SetPortLineDialing(true);
    SendDialCommand(Text(Settings.PhoneNumber));
    SetPortLineDialing(false);
    Dialing = false;
}

void HangUp() {
    SendModemCommand("H0");
    OptionQuoteMode = false;
}
