// SPDX-License-Identifier: MIT
// Edits of a list that the end of the program or a refused save cut short: kept beside the
// list's file as NAME.ACT.save or NAME.STK.save (mode 0600, written whole and
// renamed into place), the list's file itself left as it was, until the next
// start offers them back.
#pragma once
#include <string>

#include "portfolio/list_table.h"

std::string KeptEditsName(ListTable& list);   // "MAIN.ACT.save"
std::string SetAsideName(ListTable& list);    // "MAIN.ACT.save.bad": a damaged one

// The .save file of a list file ("MAIN.ACT.save").
std::string KeptEditsNameOf(const std::string& listFile);
// Writes the table to the list's .save file; false, with the cause ("No
// space left on device"), when that failed.
bool KeepEdits(ListTable& list, std::string& cause);
// The list's .save file holds the table as it is now.
bool KeptEditsHold(ListTable& list);

enum class KeptState { None, Whole, Damaged };
// Whether a .save file is there, and whether it holds the whole list's records.
KeptState FindKeptEdits(ListTable& list);
// Loads a whole .save file into the table (the list's file untouched).
bool RestoreKeptEdits(ListTable& list);
void RemoveKeptEdits(ListTable& list);
// Renames a damaged .save file out of the way, so it is never loaded.
void SetKeptEditsAside(ListTable& list);
