// SPDX-License-Identifier: MIT
// The life of a list between its file and the program's end, kept in its
// table (portfolio/list_table.h): which file was read and what it was on disk
// then (device, inode, size, time of change), the bytes it held, and so
// whether the table holds unsaved edits. Every read, save and end of the
// program goes through here:
//   - a save never writes over a file that changed on disk since it was read;
//     the edits go to the list's .save instead, offered at the next start;
//   - a reload keeps unsaved edits while the file under them is unchanged;
//   - wherever the program ends with unsaved edits, they are kept as the
//     .save first, or standard error says, after the terminal is back, that
//     they could not be.
#pragma once
#include <string>

#include "portfolio/list_table.h"

// Names the list's file as the settings give it now, reads it into the table
// and notes what was read; false when the file cannot be opened (the table is
// then blank). A list whose unsaved edits stand on the same file, unchanged
// since it was read, keeps them and reads nothing; edits that a read would
// replace are kept as their .save first.
bool LoadListFile(ListTable& table);

// The table differs from the file as it was read or last saved.
bool HasUnsavedEdits(const ListTable& table);

enum class SaveOutcome : uint8_t {
    Saved,         // the table is in the file, the list's .save gone
    LeftAlone,     // no edits, and the file changed on disk: nothing to write
    EditsKept,     // the file changed on disk: the edits went to the .save
    EditsNotKept,  // the file changed on disk and the .save could not be written
};
// Saves the table over the list's file, unless that file changed on disk
// since it was read; then appends what changed to the list's history and
// removes the list's .save. A failed write stops the program with its
// run-time error (and the end keeps the edits).
SaveOutcome SaveList(ListTable& table);
// What the message line says of an outcome other than Saved; empty for Saved
// and LeftAlone.
std::string SaveOutcomeMessage(const ListTable& table, SaveOutcome outcome);

// While a list holds unsaved edits, its .save follows the table: a change
// reaches the disk this long after it was made, or at the next moment after
// that when no key is waiting; an edit made back to the file's contents takes
// the .save of this run away.
constexpr int EditsReachDiskMs = 1000;
// A .save that could not be written is tried again after this long.
constexpr int KeptEditsRetryMs = 5000;
struct EditsStep {
    int RestMs = -1;       // until the list wants the next step; -1: only after a change
    std::string Failure;   // for the message line: the .save could not be written
};
// One step of that, at the monotonic time given: notes a change of the table,
// and once it is due writes the .save (whole, beside the file), or takes it
// away. Writes no history and never the list's file.
EditsStep KeepEditsOnDisk(ListTable& table, long nowMs);

// Keeps each list's unsaved edits as its .save (where they are not there
// already), and notes the lists it could not keep: the program's end runs it.
void KeepUnsavedEdits(PortfolioLists& lists);
