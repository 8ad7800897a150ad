#pragma once

void MainMenu();    // returns on F10
