// SPDX-License-Identifier: MIT
// Opening a list screen in a headless test as the screens open themselves:
// clear, header, page, legend; and the fresh start the list screens' tests share.
#pragma once
#include "platform/console.h"
#include "portfolio/list_records.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/test_lists.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

// A fresh headless screen, the default settings and both lists empty.
inline void ResetListScreens() {
    ResetHeadlessScreen();
    SetDefaultSettings();
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    Lists.Accounts.Count = 0;
    Lists.Stocks.Count = 0;
}

inline void OpenListScreen(ListScreenState& screen, ListScreenMode mode, int page = 1) {
    UseScheme(Normal);
    ClearScreen();
    screen.Mode = mode;
    screen.CurrentPage = page;
    PaintHeader(screen);
    PaintPage(screen);
    PaintLegendOfScreen(screen);
}
