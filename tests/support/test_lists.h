// SPDX-License-Identifier: MIT
// The lists the tests work on: in a run the program's state owns them and
// hands them down; here one set stands for it, and the list screens' state of
// a test is handed it too.
#pragma once
#include "portfolio/list_life.h"
#include "portfolio/list_records.h"

extern PortfolioLists Lists;

// Every list as never read: no file named, nothing to keep (the records stay).
void ForgetListFiles(PortfolioLists& lists);

// The table over its file and what changed into its history, as a save
// writes them, whatever the file on disk became since it was read.
void WriteTableAndHistory(ListTable& table);
