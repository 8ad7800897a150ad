// SPDX-License-Identifier: MIT
// The account and stock files hold their table whole: the 80 records of slots 1
// to 80 in order. The two tables share these operations on their own records.
#pragma once
#include <string>

#include "platform/files.h"

constexpr int TableSlots = 80;

// Reads all 80 slots; false when the file cannot be opened. A short file ends
// the program with the read error; records after the 80th are never read.
template <typename Record>
bool ReadTableFile(const std::string& path, Record (&table)[TableSlots + 1]) {
    DosFile file;
    if (OpenFile(file, path, sizeof(Record), ReportFailure) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) ReadRecord(file, &table[slot], StopOnFailure);
    OpenFile(file, path, sizeof(Record), StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

// Writes all 80 slots as the file anew. The create runs in the mode given (a
// create that fails in reporting mode gives false); the records and the close stop
// on a failure.
template <typename Record>
bool WriteTableFile(const std::string& path, const Record (&table)[TableSlots + 1], FileFailure createMode,
                    bool privateFile) {
    DosFile file;
    if (CreateFile(file, path, sizeof(Record), createMode, privateFile) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &table[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}
