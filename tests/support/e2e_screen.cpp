// SPDX-License-Identifier: MIT
// The session's screen as libvterm holds it: rows, colours, the cursor, and
// the dump a failed wait shows.
#include <vterm.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/cp437.h"
#include "support/e2e_session.h"

namespace {

// ANSI colour order to DOS order (red and blue, cyan and brown swap places).
const int DosFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int DosColour(const VTermColor& colour, bool foreground) {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= 16) return -1;
    int index = colour.indexed.idx;
    return DosFromAnsi[index & 7] + (index & 8);
}

// The cell at a 1-based column and row.
VTermScreenCell CellAt(VTermScreen* screen, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

}   // namespace

std::string E2eSession::Row(int row) const {
    std::string text;
    if (row < 1 || row > E2eRows) return text;
    for (int column = 1; column <= E2eColumns; ++column) {
        VTermScreenCell cell = CellAt(Screen, column, row);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        if (cell.chars[0] == uint32_t(-1)) continue;   // right half of a wide character
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(text, cell.chars[i]);
    }
    return text;
}

std::string E2eSession::RowCp437(int row) const {
    std::string text;
    if (row < 1 || row > E2eRows) return text;
    for (int column = 1; column <= E2eColumns; ++column) {
        VTermScreenCell cell = CellAt(Screen, column, row);
        if (cell.chars[0] == uint32_t(-1)) continue;
        text += char(Cp437FromUnicode(cell.chars[0]));
    }
    return text;
}

std::string E2eSession::ScreenText() const {
    std::string text;
    for (int row = 1; row <= E2eRows; ++row) text += TrimRight(Row(row)) + "\n";
    return text;
}

bool E2eSession::ScreenHas(std::string_view text) const {
    for (int row = 1; row <= E2eRows; ++row)
        if (Row(row).find(text) != std::string::npos) return true;
    return false;
}

int E2eSession::Foreground(int column, int row) const {
    VTermScreenCell cell = CellAt(Screen, column, row);
    return cell.attrs.reverse ? DosColour(cell.bg, false) : DosColour(cell.fg, true);
}

int E2eSession::Background(int column, int row) const {
    VTermScreenCell cell = CellAt(Screen, column, row);
    return cell.attrs.reverse ? DosColour(cell.fg, true) : DosColour(cell.bg, false);
}

int E2eSession::Attribute(int column, int row) const {
    int fg = Foreground(column, row);
    int bg = Background(column, row);
    return fg < 0 || bg < 0 ? -1 : fg + 16 * bg;
}

int E2eSession::DefaultColourCells() const {
    int count = 0;
    for (int row = 1; row <= E2eRows; ++row)
        for (int column = 1; column <= E2eColumns; ++column) {
            VTermScreenCell cell = CellAt(Screen, column, row);
            if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) ++count;
        }
    return count;
}

int E2eSession::CursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Terminal), &pos);
    return pos.col + 1;
}

int E2eSession::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Terminal), &pos);
    return pos.row + 1;
}

std::string E2eSession::Dump() const {
    std::ostringstream out;
    out << "---- screen (cursor column " << CursorColumn() << ", row " << CursorRow()
        << (CursorShown ? ", visible" : ", hidden") << ") ----\n";
    for (int row = 1; row <= E2eRows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d|", row);
        out << number << TrimRight(Row(row)) << "\n";
    }
    out << "---- " << RawOutput.size() << " bytes written to the terminal";
    if (Ended) out << ", exit code " << ExitCode;
    if (!ModemReceived.empty()) out << "; modem received: " << testing::PrintToString(ModemReceived);
    out << " ----";
    return out.str();
}
