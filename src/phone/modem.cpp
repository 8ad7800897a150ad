#include "phone/modem.h"

#include <string>

#include "phone/requests.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "shell/screen_kit.h"

std::string DialPrefix = "DT";

namespace {

constexpr char ToneDial[] = "DT";
constexpr char PulseDial[] = "DP";
constexpr char PortFailedMessage[] = "Can't open comport";
constexpr int EchoRow = 2;

bool Dialing = false;   // only while DialService sends the telephone number

// Sends the line byte by byte and echoes each byte on row 2 as it goes; the
// closing CR puts the echo cursor back to column 1, so the row shows the rest.
void SendCommandLine(std::string line) {
    if (line.size() > static_cast<size_t>(CommandLineLimit)) line.resize(CommandLineLimit);
    int column = CursorColumn();
    int row = CursorRow();
    MoveCursor(1, EchoRow);
    ClearToEndOfLine();
    UseScheme(Prompt);
    for (char c : line) {
        SendByte(static_cast<uint8_t>(c));
        WriteChar(c);
    }
    MoveCursor(column, row);
    UseScheme(Normal);
}

}  // namespace

void SetDialPrefixFromSettings() {
    if (Settings.PhoneType == 0) DialPrefix = ToneDial;
    if (Settings.PhoneType == 1) DialPrefix = PulseDial;
}

void StartModem() {
    int baud = Settings.BaudRate == 1 ? 1200 : 300;
    std::string init = Text(Settings.InitString) + " S11=" + std::to_string(Settings.DialSpeed);
    if (!OpenPort(Settings.CommPort, baud, 'N', 8, 1)) WriteText(PortFailedMessage);
    SendModemCommand(init);
}

void SendModemCommand(std::string_view text) {
    SendCommandLine("AT" + std::string(text) + ";\r");
}

void SendDialCommand(std::string_view text) {
    if (Dialing && Settings.PhoneType == 1) DialPrefix = PulseDial;
    SendCommandLine("AT" + DialPrefix + std::string(text) + ";\r");
    // Touch tones after a pulse-dialled number still go out as tones.
    DialPrefix = ToneDial;
}

void DialService() {
    Dialing = true;
    SendDialCommand(Text(Settings.PhoneNumber));
    Dialing = false;
}

void HangUp() {
    SendModemCommand("H0");
    OptionQuoteMode = false;
}
