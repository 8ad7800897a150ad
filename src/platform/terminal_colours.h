// SPDX-License-Identifier: MIT
// How the DOS attributes of the console model are shown on a terminal.
#pragma once
#include <cstdint>

// How a DOS attribute is shown on a terminal of the given number of colours.
// DOS numbers blue and red the other way round from ANSI; with fewer than 16
// colours a bright foreground is the base colour in bold, without colours the
// background shows as reverse video.
int DosToAnsiColour(int dosColour);   // 0..15 -> 0..15
struct TerminalColour {
    int Foreground;   // ANSI colour, -1 without colours
    int Background;
    bool Bold;
    bool Reverse;
};
TerminalColour MapDosAttribute(uint8_t attribute, int colours);

// --- for the terminal's modules ---

// A cell's attribute as the terminal library draws it: its colour pair (made
// when first needed; 0 without colours) and its video attributes.
struct CellShape {
    short Pair;
    bool Bold;
    bool Reverse;
};
CellShape ShapeOfAttribute(uint8_t attribute);
