// SPDX-License-Identifier: MIT
// The opens of the DOS-style files for reading and appending, and the whole
// read of a small file named by a plain path.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

// Only regular files open for reading; anything else (a device, a FIFO, a
// folder) is access denied, and never waited for.
int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode);
int AppendFile(DosFile& file, std::string_view name, FileFailure mode);   // text, at the end

// A small file named by a plain path, read whole into text: true when it is
// a regular file that could be read (anything else, a FIFO or a device, is
// refused and never waited for). At most limit + 1 bytes are read: more than
// limit say that the file is larger than the caller takes.
bool ReadWholeFile(const std::string& path, std::string& text, size_t limit);

// --- for the modules of the files ---

// A regular file opened for reading, records of recordSize bytes (0 for text).
int OpenForReading(DosFile& file, std::string_view name, int recordSize, FileFailure mode);
// Reads up to size bytes; fewer only at the physical end. Returns the count or -errno.
long ReadFully(int fd, char* data, size_t size);
