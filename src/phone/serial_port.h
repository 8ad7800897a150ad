// SPDX-License-Identifier: MIT
// The serial port the modem hangs on: opened with line parameters, bytes sent one
// at a time with hardware handshake, what the modem sends kept in a ring buffer
// that the program never reads, closed on every way out of the program.
#pragma once
#include <cstdint>

constexpr int ReceiveBufferSize = 4096;

struct SerialPortState {
    bool Open;
    int PortNumber;     // COM port in use, 1 to 4
    bool DeviceKnown;   // the last OpenPort found a device: SendByte writes to it
    uint8_t Receive[ReceiveBufferSize];
    int Head;   // where the next received byte goes
    int Tail;   // oldest unread byte
    bool Overflow;
    int StoredCount;
    int HighWater;
};

// The driver's own state, for a look: only the driver's functions change it.
const SerialPortState& SerialPort();

struct BaudEntry {
    int Baud;
    uint8_t Code;
};
extern const BaudEntry BaudTable[8];

// The BIOS serial line code: baud bits from BaudTable (unknown rates 9600),
// parity E/e even, O/o odd, else none; 7 data bits, else 8; 2 stop bits, else 1.
uint8_t LineCode(int baud, char parity, int dataBits, int stopBits);

void InitSerialPort();   // start-up: state cleared, exit handler chained
bool OpenPort(int port, int baud, char parity, int dataBits, int stopBits);
void ClosePort();
void SendByte(uint8_t b);

// The receive side: stores one received byte in the port's ring buffer (one
// slot always stays free; a byte that does not fit sets the overflow flag), and
// takes what the modem has sent so far into the driver's.
void StoreReceivedByte(SerialPortState& port, uint8_t b);
void ReceivePending();
