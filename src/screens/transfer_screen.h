#pragma once

void RunTransferScreen();
void PaintTransferLegend();
