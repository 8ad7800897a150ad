#pragma once

// The main menu's F5: shows the settings, walks through the questions, saves
// confirmed changes and loads everything again.
void RunSetupScreen();
void PaintCurrentSettings();
