// SPDX-License-Identifier: MIT
// DOS-style files in the current directory: record files with a fixed record
// size and text files. This header brings every part of them: the file and
// its two modes (dos_file.h), the failures (file_failures.h), the names
// (file_names.h), the opens (file_opens.h), the saves (file_saves.h), the
// text lines (text_files.h) and the folder's owner (folder_claim.h); the
// records, the close and a file's identity are here.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/file_failures.h"
#include "platform/file_names.h"
#include "platform/file_opens.h"
#include "platform/file_saves.h"
#include "platform/folder_claim.h"
#include "platform/text_files.h"

int ReadRecord(DosFile& file, void* record, FileFailure mode);
int WriteRecord(DosFile& file, const void* record, FileFailure mode);
int CloseFile(DosFile& file, FileFailure mode);

// Text output: the bytes as given (lines end with CR LF by the caller's text).
int WriteTextData(DosFile& file, std::string_view bytes, FileFailure mode);

// The size in bytes of an open file.
long long FileSize(const DosFile& file);

// Count records read at once into consecutive memory, in one read where the
// system gives them so; a file that ends before them is error 100.
int ReadRecords(DosFile& file, void* records, int count, FileFailure mode);

// What tells one state of a file on disk from another: a writer that replaced
// the file or wrote into it changes at least one of these.
struct FileIdentity {
    bool Exists = false;
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    long long Size = 0;
    long long ModifiedSeconds = 0;
    long ModifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Of an open file; of the file under a DOS name now (Exists false when none).
FileIdentity IdentityOf(const DosFile& file);
FileIdentity IdentityOfHandle(int handle);   // of an open descriptor
FileIdentity IdentifyFile(std::string_view name);

// The most that the fund names list and the documentation may hold: beyond it
// a file is refused with a message of its own, never read until memory runs out.
constexpr long long TextFileLimit = 64LL * 1024 * 1024;
