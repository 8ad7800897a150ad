// SPDX-License-Identifier: MIT
// A DOS-style file: a record file with a fixed record size or a text file,
// opened, saved and read through platform/files.h. Every operation runs in
// one of two modes: stopping (a failure ends the program with "Runtime error
// N" and exit code N) or reporting (the error number is returned and the
// caller goes on). The result is 0 on success.
#pragma once
#include <cstddef>
#include <string>

enum FileFailure { StopOnFailure, ReportFailure };

// The most bytes a text file reads at once, unless its reader asks for fewer.
constexpr size_t TextChunkBytes = 64 * 1024;

struct DosFile {
    int Handle = -1;
    std::string Path;        // the path opened (the existing match of the DOS name; a link's target for a save)
    std::string TempPath;    // while a created file is written: the file renamed over Path on close
    bool InPlace = false;    // a save written into Path itself (its folder takes no new entry)
    long long Written = 0;   // bytes written since the create
    int RecordSize = 0;      // 0 for text files
    bool Writing = false;
    // text input
    std::string Buffer;
    size_t BufferPos = 0;
    bool EndOfText = false;
    long long TextUnread = -1;   // what the file held beyond the bytes read, as its size said; -1 not asked yet
    size_t TextChunk = TextChunkBytes;   // the most bytes read at once
    // A failure in reporting mode stays with the file until the next open or
    // create: the operations in between do nothing and give it again, and the
    // next operation in stopping mode ends the program with it.
    int PendingError = 0;
    // Why the last failure happened, as its run-time error names it ("No space
    // left on device", "a folder, not a file"); empty: the error number's text.
    std::string Cause;
};
