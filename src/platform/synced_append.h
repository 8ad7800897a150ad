// SPDX-License-Identifier: MIT
// Line-by-line reads and synced appends for files that grow one record a line
// (the history beside each list): an append is one write followed by fsync, so
// a kill leaves at most a torn last line.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

enum WholeFileRead { FileRead, FileMissing, FileUnreadable };

// Cuts bytes into lines, block after block: each whole line, without its LF,
// goes to the line handler; what follows the last LF waits for the next block.
struct LineSplitter {
    std::string Carry;       // the start of a line that goes on in the next block
    size_t WholeLength = 0;  // the bytes up to the end of the last whole line
    size_t Taken = 0;        // every byte fed
};
using LineHandler = std::function<bool(std::string_view line)>;   // false: read no further
// False when the handler asked to stop.
bool FeedLines(LineSplitter& splitter, std::string_view block, const LineHandler& onLine);

// What a read of such a file line by line found: where its whole lines end,
// the bytes after them (a line cut short), and the file as it was read.
struct AppendedLines {
    LineSplitter Lines;
    bool Stopped = false;    // the handler asked to stop before the end
    FileIdentity Identity;   // of the open file, after the read
};
// Reads such a file a block at a time, each whole line to the handler, so that
// memory stays one block whatever its size. FileMissing when there is none;
// FileUnreadable, with the cause, when it exists but cannot be read (or is no
// regular file).
WholeFileRead ReadAppendedLines(const std::string& path, const LineHandler& onLine, AppendedLines& read,
                                std::string& cause);

// Appends the bytes in one write and syncs the file; a new file gets mode 0600.
// What lies beyond keptLength (a line an earlier kill cut short) is cut off
// first. A link is not followed. False, with the cause, when any step fails;
// else the file as it is after the write, in `after` when it is given.
bool AppendSynced(const std::string& path, std::string_view bytes, size_t keptLength, std::string& cause,
                  FileIdentity* after = nullptr);
