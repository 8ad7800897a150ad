// SPDX-License-Identifier: MIT
#include "portfolio/table_file.h"

namespace {

// The create runs in the mode given (a create that fails in reporting mode
// gives false); the records and the close stop on a failure.
bool WriteTable(ListTable& table, FileFailure createMode) {
    const ListDescription& list = *table.Description;
    DosFile file;
    if (CreateFile(file, ListFile(table), list.RecordSize, createMode, list.PrivateFile) != 0) return false;
    for (int slot = 1; slot <= list.RecordCount; ++slot) WriteRecord(file, RecordOf(table, slot), StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

}   // namespace

bool ReadListTable(ListTable& table, FileIdentity& identity) {
    const ListDescription& list = *table.Description;
    const std::string& path = ListFile(table);
    table.Count = 0;
    DosFile file;
    if (OpenFile(file, path, list.RecordSize, ReportFailure) != 0) return false;
    identity = IdentityOf(file);
    // Slots 1 to RecordCount stand one after the other, as the file holds them.
    ReadRecords(file, RecordOf(table, 1), list.RecordCount, StopOnFailure);
    OpenFile(file, path, list.RecordSize, StopOnFailure);
    CloseFile(file, StopOnFailure);
    CountList(table);
    return true;
}

bool CreateListTable(ListTable& table) { return WriteTable(table, ReportFailure); }

void WriteListTable(ListTable& table) { WriteTable(table, StopOnFailure); }
