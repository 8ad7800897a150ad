// SPDX-License-Identifier: MIT
#include "phone/modem.h"

#include <algorithm>
#include <string>

#include "lines/port_line.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

namespace {

constexpr char ToneDial[] = "DT";
constexpr char PulseDial[] = "DP";
constexpr int EchoRow = 2;

struct ModemState {
    CallLineState Call;
    bool Dialing = false;      // only while DialService sends the telephone number
    bool PortFailed = false;   // the last StartModem could not open the port
};

ModemState Modem;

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
    if (Modem.Dialing && Settings.PhoneType == 1) Modem.Call.DialPrefix = PulseDial;
    std::string head = "AT" + Modem.Call.DialPrefix;
    if (mask.Length > 0) mask.From += head.size();
    SendCommandLine(head + std::string(text) + ";\r", mask);
    // Touch tones after a pulse-dialled number still go out as tones.
    Modem.Call.DialPrefix = ToneDial;
}

// A line without a modem tells how its call goes (RINGING, CONNECT ...): the
// words take the echo row, as a modem's answer would; whatever the screen was
// doing (its window, cursor and colours) is left as it was.
void ShowLineProgress(const char* words) { WriteAsideRow(EchoRow, Prompt, words); }

}   // namespace

const CallLineState& CallLine() { return Modem.Call; }

void SetDialPrefixFromSettings() {
    if (Settings.PhoneType == 0) Modem.Call.DialPrefix = ToneDial;
    if (Settings.PhoneType == 1) Modem.Call.DialPrefix = PulseDial;
}

bool SwitchQuoteMode(bool options) {
    if (Modem.Call.OptionQuoteMode == options) return false;
    Modem.Call.OptionQuoteMode = options;
    return true;
}

void EndCall() { Modem.Call.OptionQuoteMode = false; }

void StartModem() {
    int baud = Settings.BaudRate == 1 ? 1200 : 300;
    std::string init = Text(Settings.InitString) + " S11=" + std::to_string(Settings.DialSpeed);
    SetLineProgressHandler(ShowLineProgress);
    Modem.PortFailed = !OpenPort(Settings.CommPort, baud, 'N', 8, 1);
    if (Modem.PortFailed) WriteText(PortFailedMessage);
    SendModemCommand(init);
}

bool TakePortFailure() {
    bool failed = Modem.PortFailed;
    Modem.PortFailed = false;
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
    Modem.Dialing = true;
    SetPortLineDialing(true);
    SendDialCommand(Text(Settings.PhoneNumber));
    SetPortLineDialing(false);
    Modem.Dialing = false;
}

void HangUp() {
    SendModemCommand("H0");
    EndCall();
}
