// SPDX-License-Identifier: MIT
#include "lines/port_line.h"

#include <string>

#include "lines/line_kinds.h"
#include "platform/terminal.h"

namespace {

// Null while no line kind is held, though the serial device may still be.
const LineKind* Running = nullptr;
LineProgressHandler ProgressHandler = nullptr;

// Handed to the lines, so that a handler set after the port opened is the one told.
void TellProgress(const char* words) {
    if (ProgressHandler) ProgressHandler(words);
}

}   // namespace

bool PortLinePresent(int port) {
    std::string path = SerialDevicePath(port);
    std::string_view setting;
    // The lines without a modem are always there.
    return LineKindOf(path, setting) != nullptr || SerialDevicePresent(port);
}

DeviceAttach AttachPortLine(int port) {
    ReleasePortLine();
    // Kept in a local because setting points into it until Start returns.
    std::string path = SerialDevicePath(port);
    std::string_view setting;
    const LineKind* kind = LineKindOf(path, setting);
    if (!kind) return AttachSerialDevice(port);
    // Given before Start, so the line can already report while it starts.
    if (kind->Progress) kind->Progress(TellProgress);
    if (!kind->Start(port, setting)) return DeviceAttach::Unavailable;
    // Set only once Start has succeeded, so ReleasePortLine never stops a kind whose Start failed.
    Running = kind;
    if (kind->Poll) SetKeyWaitTask(kind->Poll);
    return DeviceAttach::Terminal;
}

void ReleasePortLine() {
    if (Running) {
        const LineKind* kind = Running;
        // Cleared before Stop, so a release entered again meanwhile does not stop the line twice;
        // the poll task also goes before the line it serves.
        Running = nullptr;
        if (kind->Poll) SetKeyWaitTask(nullptr);
        kind->Stop();
    }
    ReleaseSerialDevice();
}

bool PortLineHeld() { return Running != nullptr || SerialDeviceHeld(); }

bool SetPortLineFormat(uint8_t lineCode) { return Running != nullptr || SetSerialLine(lineCode); }

bool SendPortLineByte(uint8_t b) {
    if (!Running) return TransmitSerialByte(b);
    Running->Byte(b);
    return true;
}

void SetPortLineDialing(bool dialing) {
    if (Running && Running->Dialing) Running->Dialing(dialing);
}

void DrainPortLine(void (*store)(uint8_t)) {
    // A running line kind stores nothing here; its news comes through the progress handler.
    if (!Running) DrainSerialInput(store);
}

void SetLineProgressHandler(LineProgressHandler handler) { ProgressHandler = handler; }
