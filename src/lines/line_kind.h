// SPDX-License-Identifier: MIT
// What a kind of line at a COM port offers the port: one row of the table of
// line kinds (line_kinds.h). A line reads the Hayes command lines the program
// sends (hayes_commands.h) and does what a modem would.
#pragma once
#include <cstdint>
#include <string_view>

// What a line tells of its call, in a modem's words: RINGING, CONNECT, BUSY,
// NO ANSWER, NO CARRIER, NO DIALTONE.
using LineProgressHandler = void (*)(const char* words);

struct LineKind {
    // How a port's setting names the kind: the whole setting ("sound"), or
    // its start, followed by what the kind is told ("wav:" and a folder).
    std::string_view Name;
    bool TakesSetting;
    // Takes the line; false when it cannot be had. Setting is what follows
    // the name; port is for the messages.
    bool (*Start)(int port, std::string_view setting);
    // Lets go of it at once; also from the exit chain.
    void (*Stop)();
    // One byte the program sends; a line is always ready for it.
    void (*Byte)(uint8_t b);
    // Run while the program waits for a key; returns the milliseconds it may
    // rest. nullptr: the line has nothing to do meanwhile.
    int (*Poll)();
    // Gives the line where to tell its call's progress. nullptr: the line
    // tells nothing (nothing comes back from it).
    void (*Progress)(LineProgressHandler handler);
    // Told true while the program sends the dial command of a call's number,
    // false after it. nullptr: the line dials every dial command alike.
    void (*Dialing)(bool dialing);
};
