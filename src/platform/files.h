// SPDX-License-Identifier: MIT
// DOS-style files in the current directory: record files with a fixed record size
// and text files. Every operation runs in one of two modes: stopping (a failure
// ends the program with "Runtime error N" and exit code N) or reporting (the error
// number is returned and the caller goes on). The result is 0 on success.
//
// Error numbers: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 100 read past the end, 101 disk write error, 103 file not open.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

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

// The path of an existing file whose name matches the DOS name whatever the case,
// or the name itself when none exists.
std::string ResolveDosName(std::string_view name);

// The name on disk of a file name kept in the settings record or typed by the
// user (code page 437): the bytes before a NUL, letters beyond ASCII in their
// UTF-8 form. Empty when those bytes are no DOS name: 1 to 8 characters, an
// optional extension of 1 to 3, no leading dot, no path separator, no control
// character. An empty name opens and creates nothing (error 2).
std::string DosNameOnDisk(std::string_view name);

// Only regular files open for reading; anything else (a device, a FIFO, a
// folder) is access denied, and never waited for.
int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode);
// Creates (replaces) the file. The bytes go to a temporary file with a unique
// name beside it (beside a link's target, so the link stays a link) that
// CloseFile flushes, syncs and renames over the real one, so a failed or
// interrupted save never damages the old file. Where the folder takes no new
// entry but the file takes writes, the save is written into the file itself.
// Private files get mode 0600. Only a regular file is replaced.
int CreateFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode, bool privateFile = false);
int AppendFile(DosFile& file, std::string_view name, FileFailure mode);   // text, at the end
int ReadRecord(DosFile& file, void* record, FileFailure mode);
int WriteRecord(DosFile& file, const void* record, FileFailure mode);
int CloseFile(DosFile& file, FileFailure mode);

// Text input: a line ends at CR, CR LF or a bare LF; Ctrl-Z or the physical end
// ends the file. A longer line keeps its first maxLength characters; the rest of
// it is skipped. A reader that keeps its memory small reads in smaller chunks.
int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode, size_t chunkBytes = TextChunkBytes);
bool TextAtEnd(DosFile& file);
int ReadTextLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode);
// Text output: the bytes as given (lines end with CR LF by the caller's text).
int WriteTextData(DosFile& file, std::string_view bytes, FileFailure mode);

// Ends the program with "Runtime error N" written on the screen and exit code N.
[[noreturn]] void RunTimeError(int code);

// The error number of a failed system call's errno.
int DosErrorFromErrno(int error, bool writing);

// A small file named by a plain path, read whole into text: true when it is
// a regular file that could be read (anything else, a FIFO or a device, is
// refused and never waited for). At most limit + 1 bytes are read: more than
// limit say that the file is larger than the caller takes.
bool ReadWholeFile(const std::string& path, std::string& text, size_t limit);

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

// Makes the folder the current one, as if the program had been started there.
// False, with the reason ("not a folder", the system's text), when it cannot.
bool EnterFolder(const std::string& path, std::string& reason);

// The lock file by which one copy of the program owns the current folder.
constexpr char FolderLockName[] = "kv53.lck";

// Takes the current folder for the program's whole run: an advisory lock on
// the folder itself and on the lock file, then the temporary files of killed
// saves are removed, and the end of the program lets the folder go. The lock
// on the folder needs no new entry, so it holds also where no lock file can
// be made. False when another copy holds the folder, or when something other
// than a regular file stands under the lock file's name; refusal is then one
// line (naming the folder and, where known, that copy's process id), and no
// file has been touched.
bool ClaimFolder(std::string& refusal);
// Lets the folder go and takes the lock file away; the exit chain does it at
// the end. (A killed copy leaves the lock file, which holds no lock then.)
void ReleaseFolder();

// For a program that writes a data file of a folder from outside (the import
// of a list): holds the folder of that path, as ClaimFolder does, for the rest
// of the process, so that no copy of kalvano starts there meanwhile. False,
// with the reason, when a running copy holds it.
bool HoldFolderOf(const std::string& path, std::string& refusal);
