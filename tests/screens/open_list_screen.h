// SPDX-License-Identifier: MIT
// Opening a list screen in a headless test as the screens open themselves:
// clear, header, page, legend.
#pragma once
#include "platform/console.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

inline void OpenListScreen(ListScreenState& screen, ListScreenMode mode, int page = 1) {
    UseScheme(Normal);
    ClearScreen();
    screen.Mode = mode;
    screen.CurrentPage = page;
    PaintHeader(screen);
    PaintPage(screen);
    PaintLegendOfScreen(screen);
}
