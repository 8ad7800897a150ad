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
std::string KeptEditsName(ListKind list) { return KeptEditsNameOf(ListFileName(list)); }
std::string SetAsideName(ListKind list) { return KeptEditsName(list) + AsideSuffix; }

std::string KeptEditsNameOf(const std::string& listFile) { return listFile + KeptSuffix; }

bool KeepEdits(ListKind list, const std::string& listFile, std::string& cause) {
    const ListDescription& description = Describe(list);
    DosFile file;
    CreateFile(file, KeptEditsNameOf(listFile), description.RecordSize, ReportFailure, true);
    for (int slot = 1; slot <= description.RecordCount; ++slot) WriteRecord(file, RecordOf(list, slot), ReportFailure);
    if (CloseFile(file, ReportFailure) == 0) return true;
    cause = file.Cause.empty() ? "it cannot be written" : file.Cause;
    return false;
}

bool KeptEditsHold(ListKind list, const std::string& listFile) {
    std::string bytes;
    return ReadWhole(list, KeptEditsNameOf(listFile), bytes) && bytes.size() == TableSize(list) &&
           std::memcmp(bytes.data(), TableBytes(list), bytes.size()) == 0;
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

void RemoveKeptEdits(ListKind list) { RemoveKeptEditsOf(ListFileName(list)); }

void RemoveKeptEditsOf(const std::string& listFile) { std::remove(ResolveDosName(KeptEditsNameOf(listFile)).c_str()); }

void SetKeptEditsAside(ListKind list) {
    std::rename(ResolveDosName(KeptEditsName(list)).c_str(), SetAsideName(list).c_str());
}
