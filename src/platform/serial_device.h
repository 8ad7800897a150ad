// SPDX-License-Identifier: MIT
// The serial devices behind COM1 to COM4: /dev/ttyS0 to /dev/ttyS3, each
// replaceable by KALVANO_COM1 to KALVANO_COM4. One device is held at a time.
// A terminal device is taken with a UUCP lock file and set raw at the line
// format asked for; a path that is no terminal (a plain file, a FIFO) is only
// written to, as a port without its UART once was. (A setting that names a
// line without a modem is the lines layer's: lines/port_line.h.)
#pragma once
#include <cstdint>
#include <string>

// The device path of COM1 to COM4 (the environment's, or the standard one).
std::string SerialDevicePath(int port);
// True when that path exists.
bool SerialDevicePresent(int port);

enum class DeviceAttach {
    Terminal,      // opened, locked, its settings saved: usable as a port
    NotTerminal,   // opened for writing only: bytes go to it, it is no port
    Unavailable,   // missing, busy (locked by a live process), no permission
};

// Lets go of any device held, then takes the device of the port.
DeviceAttach AttachSerialDevice(int port);
// Drops DTR and RTS, restores the saved settings, closes, removes the lock.
// Does nothing when no device is held.
void ReleaseSerialDevice();
bool SerialDeviceHeld();

// The line format a BIOS serial line code stands for (bits 7-5 the baud rate,
// 4-3 parity: 01 odd, 11 even, else none; bit 2 two stop bits; 1-0 data bits 5 to 8).
struct LineFormat {
    int Baud;
    int DataBits;
    char Parity;   // 'N', 'O' or 'E'
    int StopBits;
};
LineFormat LineFormatOf(uint8_t lineCode);

// Sets the held terminal raw at the line format of a BIOS serial line code, local
// (modem status lines do not hang up the program), and discards what was
// pending. False when the device refused the settings.
bool SetSerialLine(uint8_t lineCode);

// Raises DTR and RTS, waits a bounded time (about 30 ms) for clear to send,
// writes the byte and lets it drain. False when the byte was not sent.
bool TransmitSerialByte(uint8_t b);

// Reads what the held terminal has received, without waiting, handing each
// byte to store. A flood is taken in bounded gulps, never waited on.
void DrainSerialInput(void (*store)(uint8_t));

// --- seams for tests ---
enum class ModemLines { ClearToSend, NotClear, NoModemLines };
using ModemLineReader = ModemLines (*)();
// Replaces how the modem status lines are read; nullptr restores the device's own.
void SetModemLineReader(ModemLineReader reader);
// What is done to the DTR and RTS lines: raised before each byte, dropped on close.
enum class ModemControl { RaiseDtrRts, DropDtrRts };
using ModemControlWriter = void (*)(ModemControl change);
// Replaces how DTR and RTS are set; nullptr restores the device's own ioctl.
void SetModemControlWriter(ModemControlWriter writer);
// Where lock files go (default /run/lock).
void SetLockDirectory(const std::string& path);
