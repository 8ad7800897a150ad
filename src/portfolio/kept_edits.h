// SPDX-License-Identifier: MIT
// Edits of a list that a hang-up or a termination cut short: kept beside the
// list's file as NAME.ACT.save or NAME.STK.save (mode 0600, written whole and
// renamed into place), the list's file itself left as it was, until the next
// start offers them back.
#pragma once
#include <string>

#include "portfolio/list_kinds.h"

std::string ListFileName(ListKind list);    // "MAIN.ACT", as the settings name it
std::string KeptEditsName(ListKind list);   // "MAIN.ACT.save"
std::string SetAsideName(ListKind list);    // "MAIN.ACT.save.bad": a damaged one

// The table in memory differs from its file (or the file cannot be read).
bool HasUnsavedEdits(ListKind list);
// Writes the table to its .save file; false when that failed.
bool KeepEdits(ListKind list);

enum class KeptState { None, Whole, Damaged };
// Whether a .save file is there, and whether it holds the whole list's records.
KeptState FindKeptEdits(ListKind list);
// Loads a whole .save file into the table (the list's file untouched).
bool RestoreKeptEdits(ListKind list);
void RemoveKeptEdits(ListKind list);
// Renames a damaged .save file out of the way, so it is never loaded.
void SetKeptEditsAside(ListKind list);
