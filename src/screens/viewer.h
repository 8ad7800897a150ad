// SPDX-License-Identifier: MIT
// The main menu's F4: pages through the fund names list in a window of 20 lines.
#pragma once

void ViewFundList();
void PaintViewerLegend();
