// The serial port the modem hangs on: opened with line parameters, bytes sent one
// at a time with hardware handshake, what the modem sends kept in a ring buffer
// that the program never reads, closed on every way out of the program.
#pragma once
#include <cstdint>

constexpr int ReceiveBufferSize = 4096;

struct SerialPortState {
    bool Open;
    int PortNumber;          // COM port in use, 1 to 4
    uint8_t Receive[ReceiveBufferSize];
    int Head;                // where the next received byte goes
    int Tail;                // oldest unread byte
    bool Overflow;
    int StoredCount;
    int HighWater;
};

extern SerialPortState SerialPort;

struct BaudEntry {
    int Baud;
    uint8_t Code;
};
extern const BaudEntry BaudTable[8];

void InitSerialPort();   // start-up: state cleared, exit handler chained
bool OpenPort(int port, int baud, char parity, int dataBits, int stopBits);
void ClosePort();
void SendByte(uint8_t b);
