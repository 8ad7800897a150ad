// SPDX-License-Identifier: MIT
// The option codes help of the stock screen: how an option's symbol is built
// from the stock symbol, an expiration letter and a strike price letter.
#include <string_view>

#include "platform/console.h"
#include "screens/option_codes.h"
#include "ui/screen_kit.h"

namespace {

// Rows 1 to 25; an empty line writes nothing.
constexpr const char* OptionCodeLines[25] = {
    "",
    "                        OPTION EXPIRATION DATE CODES",
    "",
    "                MONTH   CALL   PUT           MONTH   CALL   PUT",
    "              ==================================================",
    "                 JAN     A      M             JUL     G      S",
    "                 FEB     B      N             AUG     H      T",
    "                 MAR     C      O             SEP     I      U",
    "                 APR     D      P             OCT     J      V",
    "                 MAY     E      Q             NOV     K      W",
    "                 JUN     F      R             DEC     L      X",
    "",
    "                          OPTION STRIKE PRICE CODES",
    "",
    "    PRICES   CODE        PRICES   CODE        PRICES   CODE       PRICES   CODE",
    "================================================================================",
    "  5  105  205  A      30  130  230  F      55  155  255  K      80  180  280  P",
    " 10  110  210  B      35  135  235  G      60  160  260  L      85  185  285  Q",
    " 15  115  215  C      40  140  240  H      65  165  265  M      90  190  290  R",
    " 20  120  220  D      45  145  245  I      70  170  270  N      95  195  295  S",
    " 25  125  225  E      50  150  250  J      75  175  275  O     100  200  300  T",
    "",
    "   Use Stock Symbol+Date Code+Price Code.   EXAMPLE: IBM May 150 Call = IBMEJ",
    "",
    "                Strike any key to return to Stock Screen...",
};

constexpr int PromptRow = 25;

}   // namespace

void ShowOptionCodes() {
    bool wasHidden = ScreenKit().CursorHidden;
    CursorOn();
    ClearScreen();
    for (int row = 1; row <= 25; ++row) {
        std::string_view line = OptionCodeLines[row - 1];
        if (line.empty()) continue;
        MoveCursor(1, row);
        WriteText(line);
    }
    UseScheme(Normal);
    DrawBox(DoubleBox, 1, 1, 80, 24);
    // The cursor waits at the end of the prompt below the box.
    MoveCursor(static_cast<int>(std::string_view(OptionCodeLines[PromptRow - 1]).size()) + 1, PromptRow);
    ReadKeyCode();
    if (wasHidden) CursorOff();
}
