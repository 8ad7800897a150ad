// SPDX-License-Identifier: MIT
#include "platform/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

// Reads a folder's raw records in batches and hands each name to a callback; the path overload
// opens and closes its own descriptor, while a caller's descriptor stays open.
constexpr size_t EntryBufferSize = 2048;

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}   // namespace

bool VisitFolderEntries(int folder, FolderEntryVisit visit, void* context) {
    alignas(dirent64) char entries[EntryBufferSize];
    for (;;) {
        ssize_t n = getdents64(folder, entries, sizeof entries);
        // 0 is the end of the folder, a negative count an error, perhaps after some names were
        // already visited.
        if (n <= 0) return n == 0;
        for (ssize_t at = 0; at < n;) {
            const dirent64* entry = reinterpret_cast<const dirent64*>(entries + at);
            // The name points into the buffer, which the next read overwrites: visit must copy
            // what it keeps.
            if (!IsDotEntry(entry->d_name)) visit(entry->d_name, context);
            at += entry->d_reclen;
        }
    }
}

bool VisitFolderEntries(const char* path, FolderEntryVisit visit, void* context) {
    int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    bool whole = VisitFolderEntries(folder, visit, context);
    close(folder);
    return whole;
}
