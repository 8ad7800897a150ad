// SPDX-License-Identifier: MIT
#include "phone/serial_port.h"

#include "lines/port_line.h"
#include "platform/console.h"
#include "platform/exit_chain.h"

// Keeps the state of one serial port in a single global and drives the port line calls with it.
// OpenPort picks a device, attaches it and sets its format; SendByte writes a byte and then
// collects what has arrived into the ring buffer; ClosePort collects once more and lets the line
// go. Sending needs only a known device, while receiving and closing need the port to be open.
SerialPortState SerialPort;

const BaudEntry BaudTable[8] = {
    {110, 0x00}, {150, 0x20}, {300, 0x40}, {600, 0x60}, {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0},
};

namespace {

constexpr char SendFailedMark[] = " ? ";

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
    SerialPort.Head = 0;
    SerialPort.Tail = 0;
    SerialPort.Overflow = false;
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

uint8_t LineCode(int baud, char parity, int dataBits, int stopBits) {
    // The fields use separate bits, so they can be joined by OR: 1200 baud, 'E', 7 data bits and 1
    // stop bit give 0x80 | 0x18 | 0x02 | 0x00 = 0x9A.
    return BaudCode(baud) | ParityCode(parity) | (dataBits == 7 ? 0x02 : 0x03) | (stopBits == 2 ? 0x04 : 0x00);
}

void InitSerialPort() {
    static bool chained = false;
    SerialPort.Open = false;
    SerialPort.DeviceKnown = false;
    SerialPort.Overflow = false;
    SerialPort.StoredCount = 0;
    SerialPort.HighWater = 0;
    // The static flag keeps a second call from chaining the handler twice.
    if (!chained) AddExitHandler(CloseOnExit);
    chained = true;
}

bool OpenPort(int port, int baud, char parity, int dataBits, int stopBits) {
    if (SerialPort.Open) ClosePort();
    int used = PortWithDevice(port);
    if (used == 0) {
        ReleasePortLine();
        SerialPort.DeviceKnown = false;
        return false;
    }
    DeviceAttach attach = AttachPortLine(used);
    SerialPort.PortNumber = used;
    SerialPort.DeviceKnown = attach != DeviceAttach::Unavailable;
    // A device that is no terminal fails the open but stays known, so SendByte still writes to it.
    if (attach != DeviceAttach::Terminal) return false;

    EmptyReceiveBuffer();
    if (!SetPortLineFormat(LineCode(baud, parity, dataBits, stopBits))) return false;
    SerialPort.Open = true;
    return true;
}

void ClosePort() {
    if (!SerialPort.Open) return;
    // Must come before the release and while Open is still true, or the last bytes would not be
    // collected.
    ReceivePending();
    ReleasePortLine();
    SerialPort.DeviceKnown = false;
    SerialPort.Open = false;
}

void SendByte(uint8_t b) {
    if (!SerialPort.DeviceKnown) return;
    if (!SendPortLineByte(b)) WriteText(SendFailedMark);
    ReceivePending();
}

void StoreReceivedByte(uint8_t b) {
    SerialPort.Receive[SerialPort.Head] = b;
    int next = SerialPort.Head + 1 == ReceiveBufferSize ? 0 : SerialPort.Head + 1;
    // Equal indexes mean an empty buffer, so Head may never catch up with Tail; the 4096 slots
    // hold at most 4095 bytes.
    if (next == SerialPort.Tail) {
        SerialPort.Overflow = true;   // the byte stays in the free slot, to be overwritten
        return;
    }
    SerialPort.Head = next;
    SerialPort.StoredCount = (SerialPort.StoredCount + 1) & 0xFFFF;   // a 16-bit count
    if (SerialPort.StoredCount > SerialPort.HighWater) SerialPort.HighWater = SerialPort.StoredCount;
}

void ReceivePending() {
    if (SerialPort.Open) DrainPortLine(StoreReceivedByte);
}
