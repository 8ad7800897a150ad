// SPDX-License-Identifier: MIT
#include "portfolio/kept_edits.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr char KeptSuffix[] = ".save";
constexpr char AsideSuffix[] = ".bad";

// The list's .save file, or false when it cannot be read (a folder, a device
// or a FIFO is not read); a file longer than the list's is read only as far
// as shows that it is.
bool ReadKept(ListTable& list, std::string& bytes) {
    return ReadWholeFile(ResolveDosName(KeptEditsName(list)), bytes, TableSize(*list.Description));
}

}   // namespace

std::string KeptEditsName(ListTable& list) { return KeptEditsNameOf(ListFile(list)); }
std::string SetAsideName(ListTable& list) { return KeptEditsName(list) + AsideSuffix; }

std::string KeptEditsNameOf(const std::string& listFile) { return listFile + KeptSuffix; }

bool KeepEdits(ListTable& list, std::string& cause) {
    const ListDescription& description = *list.Description;
    DosFile file;
    CreateFile(file, KeptEditsName(list), description.RecordSize, ReportFailure, true);
    for (int slot = 1; slot <= description.RecordCount; ++slot) WriteRecord(file, RecordOf(list, slot), ReportFailure);
    if (CloseFile(file, ReportFailure) == 0) return true;
    cause = file.Cause.empty() ? "it cannot be written" : file.Cause;
    return false;
}

bool KeptEditsHold(ListTable& list) {
    std::string bytes;
    return ReadKept(list, bytes) && bytes == TableBytes(list);
}

KeptState FindKeptEdits(ListTable& list) {
    std::string bytes;
    if (!ReadKept(list, bytes)) return KeptState::None;
    return bytes.size() == TableSize(*list.Description) ? KeptState::Whole : KeptState::Damaged;
}

bool RestoreKeptEdits(ListTable& list) {
    std::string bytes;
    if (!ReadKept(list, bytes) || bytes.size() != TableSize(*list.Description)) return false;
    std::memcpy(RecordOf(list, 1), bytes.data(), bytes.size());
    CountList(list);
    return true;
}

void RemoveKeptEdits(ListTable& list) { std::remove(ResolveDosName(KeptEditsName(list)).c_str()); }

void SetKeptEditsAside(ListTable& list) {
    std::rename(ResolveDosName(KeptEditsName(list)).c_str(), SetAsideName(list).c_str());
}
