// SPDX-License-Identifier: MIT
// The names in a folder, read a few at a time into a buffer on the stack: a
// directory stream takes 32 kB of the heap for each listing, and folders are
// listed at every start.
#pragma once

using FolderEntryVisit = void (*)(const char* name, void* context);

// Calls visit for every entry of the open folder but "." and ".."; false
// when the folder could not be read to its end.
bool VisitFolderEntries(int folder, FolderEntryVisit visit, void* context);
// The same for the folder a path names; false also when it cannot be opened.
bool VisitFolderEntries(const char* path, FolderEntryVisit visit, void* context);

// The same with a function object of the name (folder: a descriptor or a path).
template <typename Folder, typename Visit>
bool ForEachFolderEntry(Folder folder, Visit visit) {
    FolderEntryVisit call = [](const char* name, void* context) { (*static_cast<Visit*>(context))(name); };
    return VisitFolderEntries(folder, call, &visit);
}
