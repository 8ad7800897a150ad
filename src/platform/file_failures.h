// SPDX-License-Identifier: MIT
// The failures of the DOS-style files: the DOS error numbers, what causes
// them, and the two modes a failure is met in (a run-time error that ends the
// program, or a pending error that the file gives again).
//
// Error numbers: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 100 read past the end, 101 disk write error, 103 file not open.
#pragma once
#include <string>

#include "platform/dos_file.h"

// Ends the program with "Runtime error N" written on the screen and exit code N.
[[noreturn]] void RunTimeError(int code);

// The error number of a failed system call's errno.
int DosErrorFromErrno(int error, bool writing);

// --- for the modules of the files ---

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorReadPastEnd = 100;
constexpr int ErrorWriteFailed = 101;
constexpr int ErrorFileNotOpen = 103;

// The cause of a failed system call.
std::string ErrnoCause(int error);
// What a path is that no data file may be: a folder, a device, a FIFO.
std::string KindCause(unsigned kind);
// Notes the cause unless one was noted already, and gives the code.
int NoteCause(DosFile& file, int code, const std::string& cause);
// A failure met in the mode given: the program ends, or the file keeps it.
int Fail(DosFile& file, int code, FileFailure mode);
int Fail(DosFile& file, int code, FileFailure mode, const std::string& cause);
// An earlier reporting failure: a stopping call ends the program with it, a
// reporting call does nothing and gives it again.
bool HasPendingError(DosFile& file, FileFailure mode, int& result);
