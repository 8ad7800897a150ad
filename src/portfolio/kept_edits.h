// SPDX-License-Identifier: MIT
// Edits of a list that the end of the program or a refused save cut short: kept beside the
// list's file as NAME.ACT.save or NAME.STK.save (mode 0600, written whole and
// renamed into place), the list's file itself left as it was, until the next
// start offers them back.
#pragma once
#include <string>

#include "portfolio/list_kinds.h"

std::string ListFileName(ListKind list);    // "MAIN.ACT", as the settings name it
std::string KeptEditsName(ListKind list);   // "MAIN.ACT.save"
std::string SetAsideName(ListKind list);    // "MAIN.ACT.save.bad": a damaged one

// The .save file of a list file as named when it was read ("MAIN.ACT.save").
std::string KeptEditsNameOf(const std::string& listFile);
// Writes the table to the .save file of the list file named; false, with the
// cause ("No space left on device"), when that failed.
bool KeepEdits(ListKind list, const std::string& listFile, std::string& cause);
// That .save file holds the table as it is now.
bool KeptEditsHold(ListKind list, const std::string& listFile);

enum class KeptState { None, Whole, Damaged };
// Whether a .save file is there, and whether it holds the whole list's records.
KeptState FindKeptEdits(ListKind list);
// Loads a whole .save file into the table (the list's file untouched).
bool RestoreKeptEdits(ListKind list);
void RemoveKeptEdits(ListKind list);
void RemoveKeptEditsOf(const std::string& listFile);
// Renames a damaged .save file out of the way, so it is never loaded.
void SetKeptEditsAside(ListKind list);
