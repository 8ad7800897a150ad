// SPDX-License-Identifier: MIT
#pragma once

void RunTransferScreen();
void PaintTransferLegend();
