// SPDX-License-Identifier: MIT
#include "platform/terminal_colours.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

// The terminal library's colour pairs, made as the attributes first need them.
struct ColourPairs {
    short PairOf[16][8] = {};   // 0 until the pair of that foreground and background is made
    short NextPair = 1;
};
ColourPairs Pairs;

}   // namespace

int DosToAnsiColour(int dosColour) {
    static constexpr int AnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return AnsiOfDos[dosColour & 7] + (dosColour & 8);
}

TerminalColour MapDosAttribute(uint8_t attribute, int colours) {
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;   // the blink bit shows nothing
    if (colours >= 16) return {DosToAnsiColour(foreground), DosToAnsiColour(background), false, false};
    if (colours >= 8) return {DosToAnsiColour(foreground & 7), DosToAnsiColour(background), foreground >= 8, false};
    return {-1, -1, foreground >= 8, background != 0};
}

CellShape ShapeOfAttribute(uint8_t attribute) {
    TerminalColour colour = MapDosAttribute(attribute, has_colors() ? COLORS : 0);
    CellShape shape{0, colour.Bold, colour.Reverse};
    if (colour.Foreground >= 0) {
        // remember the DOS pair, not the mapped one: it is what the table indexes
        short& made = Pairs.PairOf[attribute & 15][(attribute >> 4) & 7];
        if (made == 0 && Pairs.NextPair < COLOR_PAIRS &&
            init_pair(Pairs.NextPair, static_cast<short>(colour.Foreground), static_cast<short>(colour.Background)) == OK)
            made = Pairs.NextPair++;
        shape.Pair = made;
    }
    return shape;
}
