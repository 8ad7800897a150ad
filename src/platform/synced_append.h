// SPDX-License-Identifier: MIT
// Whole-file reads and synced appends for files that grow one record a line
// (the history beside each list): an append is one write followed by fsync, so
// a kill leaves at most a torn last line.
#pragma once
#include <string>
#include <string_view>

enum WholeFileRead { FileRead, FileMissing, FileUnreadable };

// Reads the whole of such a regular file. FileMissing when there is none; FileUnreadable,
// with the cause, when it exists but cannot be read (or is no regular file).
WholeFileRead ReadAppendedFile(const std::string& path, std::string& bytes, std::string& cause);

// Appends the bytes in one write and syncs the file; a new file gets mode 0600.
// What lies beyond keptLength (a line an earlier kill cut short) is cut off
// first. A link is not followed. False, with the cause, when any step fails.
bool AppendSynced(const std::string& path, std::string_view bytes, size_t keptLength, std::string& cause);
