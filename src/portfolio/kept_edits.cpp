// SPDX-License-Identifier: MIT
#include "portfolio/kept_edits.h"
#include "portfolio/table_file.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr char KeptSuffix[] = ".save";
constexpr char AsideSuffix[] = ".bad";

// Slots 1 to RecordCount of the table stand one after the other, as the file holds them.
char* TableBytes(ListKind list) { return RecordOf(list, 1); }

size_t TableSize(ListKind list) {
    const ListDescription& description = Describe(list);
    return static_cast<size_t>(description.RecordSize) * static_cast<size_t>(description.RecordCount);
}

// The file named, or false when it cannot be read (a folder, a device or a
// FIFO is not read); a file longer than the list's is read only as far as
// shows that it is.
bool ReadWhole(ListKind list, const std::string& name, std::string& bytes) {
    return ReadWholeFile(ResolveDosName(name), bytes, TableSize(list));
}

}   // namespace

std::string ListFileName(ListKind list) { return ListFilePath(list); }
std::string KeptEditsName(ListKind list) { return ListFileName(list) + KeptSuffix; }
std::string SetAsideName(ListKind list) { return KeptEditsName(list) + AsideSuffix; }

bool HasUnsavedEdits(ListKind list) {
    std::string file;
    if (!ReadWhole(list, ListFileName(list), file)) return true;
    return file.size() != TableSize(list) || std::memcmp(file.data(), TableBytes(list), file.size()) != 0;
}

bool KeepEdits(ListKind list) {
    const ListDescription& description = Describe(list);
    DosFile file;
    if (CreateFile(file, KeptEditsName(list), description.RecordSize, ReportFailure, true) != 0) return false;
    for (int slot = 1; slot <= description.RecordCount; ++slot) WriteRecord(file, RecordOf(list, slot), ReportFailure);
    return CloseFile(file, ReportFailure) == 0;
}

KeptState FindKeptEdits(ListKind list) {
    std::string bytes;
    if (!ReadWhole(list, KeptEditsName(list), bytes)) return KeptState::None;
    return bytes.size() == TableSize(list) ? KeptState::Whole : KeptState::Damaged;
}

bool RestoreKeptEdits(ListKind list) {
    std::string bytes;
    if (!ReadWhole(list, KeptEditsName(list), bytes) || bytes.size() != TableSize(list)) return false;
    std::memcpy(TableBytes(list), bytes.data(), bytes.size());
    CountList(list);
    return true;
}

void RemoveKeptEdits(ListKind list) { std::remove(ResolveDosName(KeptEditsName(list)).c_str()); }

void SetKeptEditsAside(ListKind list) {
    std::rename(ResolveDosName(KeptEditsName(list)).c_str(), SetAsideName(list).c_str());
}
