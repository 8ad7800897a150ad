// SPDX-License-Identifier: MIT
// The keys of a screen mode as one table: each row the key, its name and word
// in the legend, the action, and what the screen paints once the action has
// done its work. The legend and the test whether a key belongs to the screen
// are read from the table; a new key is a new row.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/screen_kit.h"

// What the screen's loop does after a command that did its work.
enum class AfterCommand : uint8_t {
    PaintNothing,   // nothing changed on the list, or the command said all it had to on the message line
    MoveMarker,     // the marker or field cursor goes to the current item; the page when it turned
    PaintRows,      // the rows of the item left and the current item drawn anew, then the marker
    PaintList,      // the page of items drawn anew, the marker on the current item
    PaintScreen,    // the whole screen drawn anew: header, legend, page
    LeaveScreen,    // the screen's key wait ends
};

enum class LegendLine : uint8_t { None, Top, Bottom };

template <class Screen>
struct ScreenCommand {
    int Key;               // the scan code of an extended key
    const char* KeyName;   // drawn in Heading; nullptr where another row's name covers the key
    const char* Word;      // drawn after the name, in Normal
    LegendLine Line;
    bool (*Run)(Screen& screen);   // false when the key was refused: it beeped and nothing follows
    AfterCommand After;
};

// The answer of a command that refuses its key: a beep, and nothing follows.
inline bool Refused() {
    Beep();
    return false;
}

template <class Screen>
struct CommandTable {
    const ScreenCommand<Screen>* Rows;
    int Count;
};

template <class Screen, int Count>
constexpr CommandTable<Screen> Commands(const ScreenCommand<Screen> (&rows)[Count]) {
    return {rows, Count};
}

// The row of the key, or nullptr: only extended keys are commands.
template <class Screen>
const ScreenCommand<Screen>* FindCommand(CommandTable<Screen> table, KeyPress key) {
    if (!key.Extended) return nullptr;
    for (int i = 0; i < table.Count; ++i)
        if (table.Rows[i].Key == key.Code) return &table.Rows[i];
    return nullptr;
}

// A legend entry: the key's name in Heading, then its word in Normal.
struct LegendEntry {
    const char* Key;
    const char* Word;
};

// The entries of one line of the legend, in the order of the table.
template <class Screen>
std::vector<LegendEntry> LegendOf(CommandTable<Screen> table, LegendLine line) {
    std::vector<LegendEntry> entries;
    for (int i = 0; i < table.Count; ++i) {
        const ScreenCommand<Screen>& row = table.Rows[i];
        if (row.Line == line && row.KeyName != nullptr) entries.push_back({row.KeyName, row.Word});
    }
    return entries;
}
