// SPDX-License-Identifier: MIT
// Every screen in its scheme's colours whatever the terminal's own: a cell left
// in the terminal's default colours shows black on white on a light desktop
// terminal while the rest of the screen is grey on black. With NO_COLOR the
// terminal's defaults may stand, as that convention asks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"

namespace {

struct ShownScreen {
    const char* Name;
    std::function<bool(E2eSession&)> Reach;   // from the screen before it
};

bool MenuKey(E2eSession& s, const char* key, const char* shown, int row) {
    s.Press(key);
    return s.WaitForText(shown, row);
}

// The main menu and every screen it calls, each left for the menu again.
const std::vector<ShownScreen> Screens = {
    {"title", WaitForTitle},
    {"main menu", [](E2eSession& s) { return ReachMainMenu(s); }},
    {"account screen", [](E2eSession& s) { return EnterAccountScreen(s); }},
    {"transfer screen", [](E2eSession& s) { return BackToMainMenu(s) && EnterTransferScreen(s); }},
    {"stock screen", [](E2eSession& s) { return BackToMainMenu(s) && EnterStockScreen(s); }},
    {"fund list", [](E2eSession& s) { return BackToMainMenu(s) && MenuKey(s, "F4", "F10", 25); }},
    {"setup screen",
     [](E2eSession& s) { return BackToMainMenu(s) && MenuKey(s, "F5", "Do you want to change them? (Y/N): ", 18); }},
    {"main menu after setup",
     [](E2eSession& s) {
         s.Type("n");
         return WaitForMainMenu(s);
     }},
};

TEST(ColoursEndToEnd, EveryScreenDrawsEachCellInItsSchemesColoursWithEitherMonitorSetting) {
    for (int monitor : {0, 1}) {
        SCOPED_TRACE(monitor == 0 ? "monochrome" : "colour");
        PutOneAccountUser();
        Settings.MonitorType = static_cast<uint8_t>(monitor);
        E2eSession s({.Files = FilesOfTheTables()});
        for (const ShownScreen& screen : Screens) {
            SCOPED_TRACE(screen.Name);
            ASSERT_TRUE(screen.Reach(s));
            s.Settle(200);
            EXPECT_EQ(s.DefaultColourCells(), 0) << s.ScreenText();
        }
    }
}

// A first start: the title follows the questions that made the files.
TEST(ColoursEndToEnd, TheTitleAfterTheFirstStartQuestionsIsInItsSchemesColours) {
    E2eSession s({.Files = {NamesFile()}});
    ASSERT_TRUE(AnswerFirstStartQuestions(s));
    ASSERT_TRUE(WaitForTitle(s));
    s.Settle(200);
    EXPECT_EQ(s.DefaultColourCells(), 0) << s.ScreenText();
}

}   // namespace
