// SPDX-License-Identifier: MIT
// Opening a list screen in a headless test as the screens open themselves:
// clear, header, page, legend.
#pragma once
#include "platform/console.h"
#include "screens/list_screen.h"
#include "ui/screen_kit.h"

inline void OpenListScreen(ListScreenMode mode, int page = 1) {
    UseScheme(Normal);
    ClearScreen();
    ScreenMode = mode;
    CurrentPage = page;
    PaintHeader();
    PaintPage();
    if (mode == StockMode)
        PaintStockLegend();
    else
        PaintAccountLegend();
}
