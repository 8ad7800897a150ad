// SPDX-License-Identifier: MIT
// What a command-line tool may draw on its standard output.
#pragma once

// The width of the output: COLUMNS when it holds a number, else the width of
// the terminal on standard output, else 80.
int OutputColumns();

// True when the locale's character set is UTF-8, so that block characters can
// be written; sets the locale from the environment.
bool OutputTakesUtf8();
