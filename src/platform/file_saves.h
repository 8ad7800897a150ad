// SPDX-License-Identifier: MIT
// The saves of the DOS-style files: a new file written beside the old one and
// put in its place when it is whole, and the writes of every file.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/dos_file.h"

// Creates (replaces) the file. The bytes go to a temporary file with a unique
// name beside it (beside a link's target, so the link stays a link) that
// CloseFile flushes, syncs and renames over the real one, so a failed or
// interrupted save never damages the old file. Where the folder takes no new
// entry but the file takes writes, the save is written into the file itself.
// Private files get mode 0600. Only a regular file is replaced.
int CreateFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode, bool privateFile = false);
// Test seam: after this many more bytes have been written to files, every write
// fails as on a full disk. A negative count ends the failing.
void FailWritesAfter(long bytes);

// Test seam: the system calls of a save, in the order a save makes them
// (write ..., sync of the file, rename, sync of the folder), so a test can
// record them or make one fail. The defaults are the system's own.
struct SaveCalls {
    long (*Write)(int fd, const void* data, size_t size);
    int (*Sync)(int fd);
    int (*Rename)(const char* from, const char* to);
};
extern SaveCalls SaveSystemCalls;
extern const SaveCalls SystemSaveCalls;

// A save of NAME first writes ".NAME.XXXXXX.tmp" beside it (six letters or
// digits chosen at random); true for such a name.
bool IsTemporaryName(std::string_view name);
// The NAME of such a temporary name: the file its save was to replace.
std::string_view SavedNameOf(std::string_view temporary);

// --- for the modules of the files ---

// Writing past RLIMIT_FSIZE must fail the write (EFBIG) rather than kill us.
void IgnoreFileSizeSignal();
// Every open starts the file afresh: a stopping caller first meets the error
// it left unread, then what was open is closed.
bool StartOpen(DosFile& file, FileFailure mode, int& result);
// A name that is no DOS name opens and creates nothing.
int NoFileName(DosFile& file, FileFailure mode);
// Closes without finishing: the temporary file of a save goes, the old file stays.
void AbandonSave(DosFile& file);
// Closes the file; a save is made durable and put in place of the old file.
int FinishClose(DosFile& file);
int WriteBytes(DosFile& file, const char* data, size_t size, FileFailure mode);
