// SPDX-License-Identifier: MIT
#include "phone/serial_port.h"

#include "lines/port_line.h"
#include "platform/console.h"
#include "platform/exit_chain.h"

const BaudEntry BaudTable[8] = {
    {110, 0x00}, {150, 0x20}, {300, 0x40}, {600, 0x60}, {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0},
};

namespace {

constexpr char SendFailedMark[] = " ? ";

SerialPortState Port;

uint8_t BaudCode(int baud) {
    // A rate missing from the table takes its last entry: 19200 gives 0xE0, the code of 9600.
    for (const BaudEntry& entry : BaudTable)
        if (entry.Baud == baud) return entry.Code;
    return BaudTable[7].Code;
}

uint8_t ParityCode(char parity) {
    switch (parity) {
        case 'E':
        case 'e': return 0x18;
        case 'O':
        case 'o': return 0x08;
        default: return 0x00;
    }
}

void EmptyReceiveBuffer() {
    Port.Head = 0;
    Port.Tail = 0;
    Port.Overflow = false;
}

// Finds the device of the port, or COM1's when it has none, as the BIOS table did.
int PortWithDevice(int port) {
    if (PortLinePresent(port)) return port;
    if (PortLinePresent(1)) return 1;
    return 0;
}

void CloseOnExit() {
    ClosePort();
    ReleasePortLine();   // a device that was no port, written to all the same
}

}   // namespace

const SerialPortState& SerialPort() { return Port; }

uint8_t LineCode(int baud, char parity, int dataBits, int stopBits) {
    // The fields use separate bits, so they can be joined by OR: 1200 baud, 'E', 7 data bits and 1
    // stop bit give 0x80 | 0x18 | 0x02 | 0x00 = 0x9A.
    return BaudCode(baud) | ParityCode(parity) | (dataBits == 7 ? 0x02 : 0x03) | (stopBits == 2 ? 0x04 : 0x00);
}

void InitSerialPort() {
    static bool chained = false;
    Port.Open = false;
    Port.DeviceKnown = false;
    Port.Overflow = false;
    Port.StoredCount = 0;
    Port.HighWater = 0;
    if (!chained) AddExitHandler(CloseOnExit);
    chained = true;
}

bool OpenPort(int port, int baud, char parity, int dataBits, int stopBits) {
    if (Port.Open) ClosePort();
    int used = PortWithDevice(port);
    if (used == 0) {
        ReleasePortLine();
        Port.DeviceKnown = false;
        return false;
    }
    DeviceAttach attach = AttachPortLine(used);
    Port.PortNumber = used;
    Port.DeviceKnown = attach != DeviceAttach::Unavailable;
    if (attach != DeviceAttach::Terminal) return false;

    EmptyReceiveBuffer();
    if (!SetPortLineFormat(LineCode(baud, parity, dataBits, stopBits))) return false;
    Port.Open = true;
    return true;
}

void ClosePort() {
    if (!Port.Open) return;
    ReceivePending();
    ReleasePortLine();
    Port.DeviceKnown = false;
    Port.Open = false;
}

void SendByte(uint8_t b) {
    if (!Port.DeviceKnown) return;
    if (!SendPortLineByte(b)) WriteText(SendFailedMark);
    ReceivePending();
}

void StoreReceivedByte(SerialPortState& port, uint8_t b) {
    port.Receive[port.Head] = b;
    int next = port.Head + 1 == ReceiveBufferSize ? 0 : port.Head + 1;
    if (next == port.Tail) {
        port.Overflow = true;   // the byte stays in the free slot, to be overwritten
        return;
    }
    port.Head = next;
    port.StoredCount = (port.StoredCount + 1) & 0xFFFF;   // a 16-bit count
    if (port.StoredCount > port.HighWater) port.HighWater = port.StoredCount;
}

void ReceivePending() {
    if (Port.Open) DrainPortLine([](uint8_t b) { StoreReceivedByte(Port, b); });
}
