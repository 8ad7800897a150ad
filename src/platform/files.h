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

struct DosFile {
    int Handle = -1;
    std::string Path;       // the path opened (the existing match of the DOS name)
    std::string TempPath;   // while a created file is written: the file renamed over Path on close
    int RecordSize = 0;     // 0 for text files
    bool Writing = false;
    // text input
    std::string Buffer;
    size_t BufferPos = 0;
    bool EndOfText = false;
    // A failure in reporting mode stays with the file until the next open or
    // create: the operations in between do nothing and give it again, and the
    // next operation in stopping mode ends the program with it.
    int PendingError = 0;
};

// The path of an existing file whose name matches the DOS name whatever the case,
// or the name itself when none exists.
std::string ResolveDosName(std::string_view name);

int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode);
// Creates (replaces) the file. The bytes go to a temporary file beside it that
// CloseFile flushes, syncs and renames over the real one, so a failed or
// interrupted save never damages the old file. Private files get mode 0600.
int CreateFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode,
               bool privateFile = false);
int AppendFile(DosFile& file, std::string_view name, FileFailure mode);  // text, at the end
int ReadRecord(DosFile& file, void* record, FileFailure mode);
int WriteRecord(DosFile& file, const void* record, FileFailure mode);
int CloseFile(DosFile& file, FileFailure mode);

// Text input: a line ends at CR, CR LF or a bare LF; Ctrl-Z or the physical end
// ends the file. A longer line keeps its first maxLength characters; the rest of
// it is skipped.
int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode);
bool TextAtEnd(DosFile& file);
int ReadTextLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode);
// Text output: the bytes as given (lines end with CR LF by the caller's text).
int WriteTextData(DosFile& file, std::string_view bytes, FileFailure mode);

// Ends the program with "Runtime error N" written on the screen and exit code N.
[[noreturn]] void RunTimeError(int code);

// The error number of a failed system call's errno.
int DosErrorFromErrno(int error, bool writing);

// Test seam: after this many more bytes have been written to files, every write
// fails as on a full disk. A negative count ends the failing.
void FailWritesAfter(long bytes);

// The fixed name of the temporary file that a save of this path writes first.
std::string TemporaryPathFor(const std::string& path);
