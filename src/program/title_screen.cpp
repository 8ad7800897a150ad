// SPDX-License-Identifier: MIT
#include "program/title_screen.h"

#include "platform/console.h"
#include "ui/screen_kit.h"

namespace {

// Rows 1 to 23, each written at column 2 with its leading blanks.
constexpr const char* TitleLines[23] = {
    "",
    "",
    "",
    "                                K A L V A N O",
    "                                 Version - 5.3",
    "",
    "",
    "        A portfolio keeper and touch-tone dialer for Marendo investors",
    "                   Copyright (c) 2026 The KALVANO developers",
    "                KALVANO is free software under the MIT License.",
    "",
    "     Permission is hereby granted, free of charge, to deal in this software",
    "     without restriction (to use, copy, modify, merge, publish, distribute,",
    "      sublicense and sell it), provided this notice is kept in all copies.",
    "   It is provided AS IS, WITHOUT WARRANTY OF ANY KIND. See the file LICENSE.",
    "",
    "               Comments, questions and suggestions are welcome.",
    "                               Please write to:",
    "                            Kalvano Software Works",
    "                             Post Office Box 5300",
    "                           Fairhaven Junction 00053",
    "           or leave a note on the user board of your computer club.",
    "         Marendo and VOXA: the fund company and its telephone service.",
};

}   // namespace

// Shows the title screen and holds it until a key is pressed. The text is written first and the
// two frames are drawn over it, each step in the colour scheme set just before it.
void ShowTitle() {
    CursorOn();
    UseScheme(Title);
    ClearScreen();
    // Rows count from 1 and the table from 0: row 4, the program's name, is TitleLines[3].
    for (int row = 1; row <= 23; ++row) {
        MoveCursor(2, row);
        WriteText(TitleLines[row - 1]);
    }
    UseScheme(Heading);
    // Drawn after the text, because the leading blanks of rows 4 and 5 run across column 20 and
    // would wipe out the left edge. Rows 3 and 6 are empty lines, free for the top and bottom.
    DrawBox(DoubleBox, 20, 3, 60, 6);
    DrawBox(ShadeBox, 1, 1, 80, 24);
    WaitAnyKey();
}
