// SPDX-License-Identifier: MIT
#include "platform/file_failures.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/exit_chain.h"

namespace {

struct ErrnoMapping {
    int Errno;
    int DosError;
};

// Errors whose number does not depend on reading or writing.
constexpr ErrnoMapping ErrnoTable[] = {
    {ENOENT, ErrorFileNotFound},
    {ENOTDIR, 3},
    {ENAMETOOLONG, 3},
    {ELOOP, 3},
    {EMFILE, 4},
    {ENFILE, 4},
    {EACCES, ErrorAccessDenied},
    {EPERM, ErrorAccessDenied},
    {EROFS, ErrorAccessDenied},
    {EISDIR, ErrorAccessDenied},
    {ETXTBSY, ErrorAccessDenied},
    {EBADF, ErrorFileNotOpen},
};

// What a run-time error names on standard error: the file and the cause. The
// cause is noted where the failure is found (errno is long gone by the time a
// pending failure ends the program); these stand in where none was noted.
struct CauseText {
    int Code;
    const char* Text;
};
constexpr CauseText CauseTexts[] = {
    {ErrorFileNotFound, "No such file or directory"},
    {3, "No such file or directory"},
    {4, "Too many open files"},
    {ErrorAccessDenied, "Permission denied"},
    {ErrorReadPastEnd, "read past the end of the file"},
    {ErrorWriteFailed, "disk write error"},
    {ErrorFileNotOpen, "file not open"},
};

std::string FailureCause(const DosFile& file, int code) {
    std::string cause = file.Cause;
    for (const CauseText& entry : CauseTexts)
        if (cause.empty() && entry.Code == code) cause = entry.Text;
    return (file.Path.empty() ? std::string("(no file name)") : file.Path) + ": " + cause;
}

}   // namespace

std::string ErrnoCause(int error) { return std::strerror(error); }

std::string KindCause(unsigned kind) {
    if (S_ISDIR(kind)) return "a folder, not a file";
    if (S_ISFIFO(kind)) return "a FIFO, not a file";
    if (S_ISCHR(kind) || S_ISBLK(kind)) return "a device, not a file";
    return "not a regular file";
}

int NoteCause(DosFile& file, int code, const std::string& cause) {
    if (file.Cause.empty()) file.Cause = cause;
    return code;
}

int Fail(DosFile& file, int code, FileFailure mode) {
    if (mode == StopOnFailure) {
        SetExitMessage("Runtime error " + std::to_string(code) + ": " + FailureCause(file, code));
        RunTimeError(code);
    }
    file.PendingError = code;
    return code;
}

int Fail(DosFile& file, int code, FileFailure mode, const std::string& cause) {
    return Fail(file, NoteCause(file, code, cause), mode);
}

bool HasPendingError(DosFile& file, FileFailure mode, int& result) {
    if (file.PendingError == 0) return false;
    if (mode == StopOnFailure) {
        SetExitMessage("Runtime error " + std::to_string(file.PendingError) + ": " +
                       FailureCause(file, file.PendingError));
        RunTimeError(file.PendingError);
    }
    result = file.PendingError;
    return true;
}

int DosErrorFromErrno(int error, bool writing) {
    for (const ErrnoMapping& mapping : ErrnoTable) {
        if (mapping.Errno == error) return mapping.DosError;
    }
    return writing ? ErrorWriteFailed : ErrorReadPastEnd;
}

void RunTimeError(int code) {
    if (CursorColumn() != 1) WriteLineBreak();
    ClearToEndOfLine();   // nothing of what stood on the row is read as part of it
    WriteText("Runtime error " + std::to_string(code));
    EndProgram(code);
}
