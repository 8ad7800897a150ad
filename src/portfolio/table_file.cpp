// SPDX-License-Identifier: MIT
#include "portfolio/table_file.h"

#include "platform/files.h"
#include "portfolio/list_history.h"

namespace {

// The create runs in the mode given (a create that fails in reporting mode
// gives false); the records and the close stop on a failure.
bool WriteTable(ListKind kind, FileFailure createMode) {
    const ListDescription& list = Describe(kind);
    DosFile file;
    if (CreateFile(file, ListFilePath(kind), list.RecordSize, createMode, list.PrivateFile) != 0) return false;
    for (int slot = 1; slot <= list.RecordCount; ++slot) WriteRecord(file, RecordOf(kind, slot), StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

}   // namespace

void ClearListTable(ListKind kind) {
    for (int slot = 1; slot <= Describe(kind).RecordCount; ++slot) BlankRecord(kind, slot);
}

bool ReadListTable(ListKind kind, FileIdentity* identity) {
    const ListDescription& list = Describe(kind);
    std::string path = ListFilePath(kind);
    *list.Count = 0;
    DosFile file;
    if (OpenFile(file, path, list.RecordSize, ReportFailure) != 0) return false;
    if (identity != nullptr) *identity = IdentityOf(file);
    // Slots 1 to RecordCount stand one after the other, as the file holds them.
    ReadRecords(file, RecordOf(kind, 1), list.RecordCount, StopOnFailure);
    OpenFile(file, path, list.RecordSize, StopOnFailure);
    CloseFile(file, StopOnFailure);
    CountList(kind);
    return true;
}

bool CreateListTable(ListKind kind) { return WriteTable(kind, ReportFailure); }

void SaveListTable(ListKind kind) {
    WriteTable(kind, StopOnFailure);
    KeepListHistory(kind);
}
