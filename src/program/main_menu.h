// SPDX-License-Identifier: MIT
#pragma once

void MainMenu();   // returns on F10
void PaintMainMenu();
