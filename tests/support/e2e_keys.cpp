// SPDX-License-Identifier: MIT
// The session's keyboard: the xterm sequences of the keys and what is typed.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "support/e2e_session.h"
#include "support/program_child.h"

namespace {

struct KeyName {
    const char* Name;
    const char* Sequence;
};

// xterm with the keypad in application mode (ncurses turns it on).
const KeyName KeyTable[] = {
    {"F1", "\033OP"},
    {"F2", "\033OQ"},
    {"F3", "\033OR"},
    {"F4", "\033OS"},
    {"F5", "\033[15~"},
    {"F6", "\033[17~"},
    {"F7", "\033[18~"},
    {"F8", "\033[19~"},
    {"F9", "\033[20~"},
    {"F10", "\033[21~"},
    {"Shift-F1", "\033[1;2P"},
    {"Shift-F2", "\033[1;2Q"},
    {"Shift-F3", "\033[1;2R"},
    {"Shift-F4", "\033[1;2S"},
    {"Shift-F5", "\033[15;2~"},
    {"Shift-F6", "\033[17;2~"},
    {"Shift-F7", "\033[18;2~"},
    {"Shift-F8", "\033[19;2~"},
    {"Shift-F9", "\033[20;2~"},
    {"Shift-F10", "\033[21;2~"},
    {"Up", "\033OA"},
    {"Down", "\033OB"},
    {"Right", "\033OC"},
    {"Left", "\033OD"},
    {"Home", "\033OH"},
    {"End", "\033OF"},
    {"PgUp", "\033[5~"},
    {"PgDn", "\033[6~"},
    {"Ins", "\033[2~"},
    {"Del", "\033[3~"},
    {"Enter", "\r"},
    {"Backspace", "\x7f"},
    {"Esc", "\033"},
    {"Tab", "\t"},
};

}   // namespace

void E2eSession::Type(std::string_view text) {
    if (Master < 0 || Ended) {
        ADD_FAILURE() << "typing into a program that is not running";
        return;
    }
    WriteAllBytes(Master, text);
    Pump(0);
}

std::string E2eSession::KeySequence(std::string_view keyName) {
    for (const auto& key : KeyTable)
        if (keyName == key.Name) return key.Sequence;
    if (keyName.size() == 5 && keyName.substr(0, 4) == "Alt-") {
        char letter = keyName[4];
        if (letter >= 'A' && letter <= 'Z') return std::string("\033") + char(letter - 'A' + 'a');
        if (letter >= 'a' && letter <= 'z') return std::string("\033") + letter;
    }
    return "";
}

void E2eSession::Press(std::string_view keyName) {
    std::string sequence = KeySequence(keyName);
    if (sequence.empty()) {
        ADD_FAILURE() << "unknown key name \"" << keyName << "\"";
        return;
    }
    Type(sequence);
    // A lone Esc is only an Esc once the program has read it and waited in
    // vain for the rest of a key; what comes sooner is read as Alt.
    if (keyName == "Esc" && WaitUntil([&] { return InputRead(); }, "the program to read the Esc")) {
        auto read = Clock::now();
        while (SecondsSince(read) < (EscapeFollowWaitMs + 300) / 1000.0) Pump(20);
    }
}

bool E2eSession::InputRead() {
    if (!Running() || TerminalSlavePath.empty()) return true;
    // The program's side of the terminal, opened for the question only: held
    // open, it would keep the terminal from hanging up at the program's end.
    int side = open(TerminalSlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (side < 0) return true;
    int unread = 0;
    bool known = ioctl(side, FIONREAD, &unread) == 0;
    close(side);
    return !known || unread == 0;
}
