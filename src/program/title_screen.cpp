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
    "                Copyright (c) Kalvano Software Works, Fairhaven",
    "                      Kalvano is user-supported software.",
    "",
    "      You may copy and share this program freely, as long as it is passed",
    "      on whole and unchanged, with its documentation, and no fee is asked",
    "                for it beyond the cost of the disk it comes on.",
    "        It comes with no warranty of any kind: use it at your own risk.",
    "",
    "               Comments, questions and suggestions are welcome.",
    "                               Please write to:",
    "                            Kalvano Software Works",
    "                             Post Office Box 5300",
    "                           Fairhaven Junction 00053",
    "           or leave a note on the user board of your computer club.",
    "         Marendo and VOXA: the fund company and its telephone service.",
};

}  // namespace

void ShowTitle() {
    CursorOn();
    UseScheme(Title);
    ClearScreen();
    for (int row = 1; row <= 23; ++row) {
        MoveCursor(2, row);
        WriteText(TitleLines[row - 1]);
    }
    UseScheme(Heading);
    DrawBox(DoubleBox, 20, 3, 60, 6);
    DrawBox(ShadeBox, 1, 1, 80, 24);
    WaitAnyKey();
}
