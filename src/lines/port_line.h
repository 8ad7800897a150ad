// SPDX-License-Identifier: MIT
// What stands at a COM port: a line of the table of line kinds when the
// port's setting (KALVANO_COMn) names one ("sound", "wav:FOLDER", "sip"),
// else the serial device of platform/serial_device.h. The phone layer opens,
// sends to and closes a port only through these; one line is held at a time.
#pragma once
#include <cstdint>

#include "lines/line_kind.h"
#include "platform/serial_device.h"

// True when the port has a line: a line kind always, a device when its path exists.
bool PortLinePresent(int port);
// Lets go of any line held, then takes the port's. A line kind that starts
// counts as a terminal: usable as a port.
DeviceAttach AttachPortLine(int port);
// Lets go of the line held, a line kind or the device; nothing when none.
void ReleasePortLine();
bool PortLineHeld();
// Sets the line format of a BIOS serial line code; any suits a line kind.
bool SetPortLineFormat(uint8_t lineCode);
// Sends one byte; false when it was not sent. A line kind takes every byte.
bool SendPortLineByte(uint8_t b);
// True while the phone layer sends the dial command of a call's number (a
// modem dials it as any other; a line without a modem places its call on it
// alone).
void SetPortLineDialing(bool dialing);
// Hands what the line has received to store, without waiting.
void DrainPortLine(void (*store)(uint8_t));

// Where a line tells its call's progress: the phone layer sets it (it shows
// the words where the modem lines are echoed); the line calls it while the
// program waits for a key, never while a command line is being sent. Without
// a handler nobody is told.
void SetLineProgressHandler(LineProgressHandler handler);
