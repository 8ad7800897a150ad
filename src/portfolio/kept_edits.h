// SPDX-License-Identifier: MIT
// Edits of a list that a hang-up or a termination cut short: kept beside the
// list's file as NAME.ACT.save or NAME.STK.save (mode 0600, written whole and
// renamed into place), the list's file itself left as it was, until the next
// start offers them back.
#pragma once
#include <string>

enum class KeptList { Accounts, Stocks };
constexpr KeptList KeptLists[] = {KeptList::Accounts, KeptList::Stocks};

std::string ListFileName(KeptList list);    // "MAIN.ACT", as the settings name it
std::string KeptEditsName(KeptList list);   // "MAIN.ACT.save"
std::string SetAsideName(KeptList list);    // "MAIN.ACT.save.bad": a damaged one

// The table in memory differs from its file (or the file cannot be read).
bool HasUnsavedEdits(KeptList list);
// Writes the table to its .save file; false when that failed.
bool KeepEdits(KeptList list);

enum class KeptState { None, Whole, Damaged };
// Whether a .save file is there, and whether it holds the whole list's records.
KeptState FindKeptEdits(KeptList list);
// Loads a whole .save file into the table (the list's file untouched).
bool RestoreKeptEdits(KeptList list);
void RemoveKeptEdits(KeptList list);
// Renames a damaged .save file out of the way, so it is never loaded.
void SetKeptEditsAside(KeptList list);
