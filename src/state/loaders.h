// SPDX-License-Identifier: MIT
// The loaders of LoadAll: each reads its file through the layer that owns it
// and, where the file is missing, asks the user what to do on the message line.
// The settings, account and stock files are created on a yes; a no ends the
// program with code 0 (the stock file asks for another name instead).
#pragma once
#include <string_view>

#include "portfolio/list_table.h"

// The answer to a start-up question: a line beginning with "y" or "Y" is yes.
bool AnswerIsYes(std::string_view line);
// A line beginning with "n" or "N".
bool AnswerIsNo(std::string_view line);

void LoadSettings();
// The question for a missing settings file; on yes the default settings are
// written, on no the program ends.
void AskToCreateSettingsFile();
// Ends the program with a message when the fund names file cannot be opened.
void LoadFundNames();
void LoadAccounts(ListTable& accounts);
void LoadStocks(ListTable& stocks);

// A list file that cannot be created: says so, waits for a key, ends with code 0.
[[noreturn]] void EndForUnwritableFile();
