// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/folder_entries.h"

namespace {

long SystemWrite(int fd, const void* data, size_t size) { return write(fd, data, size); }
int SystemSync(int fd) { return fsync(fd); }
int SystemRename(const char* from, const char* to) { return rename(from, to); }

}   // namespace

const SaveCalls SystemSaveCalls = {SystemWrite, SystemSync, SystemRename};
SaveCalls SaveSystemCalls = SystemSaveCalls;

namespace {

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorReadPastEnd = 100;
constexpr int ErrorWriteFailed = 101;
constexpr int ErrorFileNotOpen = 103;

constexpr char CtrlZ = 0x1A;
constexpr size_t MinTextChunk = 512;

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

long WriteBudget = -1;   // bytes left before the test seam fails writes; < 0 off

// Writing past RLIMIT_FSIZE must fail the write (EFBIG) rather than kill us.
void IgnoreFileSizeSignal() {
    static bool done = false;
    if (!done) {
        signal(SIGXFSZ, SIG_IGN);
        done = true;
    }
}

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

// The cause of a failed system call.
std::string ErrnoCause(int error) { return std::strerror(error); }

// What a path is that no data file may be: a folder, a device, a FIFO.
std::string KindCause(mode_t kind) {
    if (S_ISDIR(kind)) return "a folder, not a file";
    if (S_ISFIFO(kind)) return "a FIFO, not a file";
    if (S_ISCHR(kind) || S_ISBLK(kind)) return "a device, not a file";
    return "not a regular file";
}

// Notes the cause unless one was noted already, and gives the code.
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

// An earlier reporting failure: a stopping call ends the program with it, a
// reporting call does nothing and gives it again.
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

struct PathParts {
    std::string Directory;
    std::string Base;
};

PathParts SplitPath(std::string_view name) {
    size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {".", std::string(name)};
    std::string_view directory = slash == 0 ? std::string_view("/") : name.substr(0, slash);
    return {std::string(directory), std::string(name.substr(slash + 1))};
}

std::string JoinPath(const std::string& directory, const std::string& base) {
    if (directory == ".") return base;
    if (directory == "/") return "/" + base;
    return directory + "/" + base;
}

void SyncDirectoryOf(const std::string& path) {
    PathParts parts = SplitPath(path);
    int fd = open(parts.Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SaveSystemCalls.Sync(fd);   // some file systems cannot sync a directory; the rename stands anyway
    close(fd);
}

void ResetFile(DosFile& file) {
    file.Handle = -1;   // the path stays: a failure found after the close still names it
    file.TempPath.clear();
    file.InPlace = false;
    file.Written = 0;
    file.RecordSize = 0;
    file.Writing = false;
    file.Buffer.clear();
    file.BufferPos = 0;
    file.EndOfText = false;
    file.TextUnread = -1;
    file.TextChunk = TextChunkBytes;
}

// Closes without finishing: the temporary file of a save goes, the old file stays.
void AbandonSave(DosFile& file) {
    if (file.Handle >= 0) close(file.Handle);
    if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
    ResetFile(file);
}

// A save written into the file itself: cut to what was written, then synced.
int FinishInPlace(DosFile& file) {
    int code = 0;
    if (ftruncate(file.Handle, file.Written) != 0 || SaveSystemCalls.Sync(file.Handle) != 0) {
        code = NoteCause(file, DosErrorFromErrno(errno, true), ErrnoCause(errno));
    }
    close(file.Handle);
    ResetFile(file);
    return code;
}

// Closes the file; a save is made durable and put in place of the old file.
int FinishClose(DosFile& file) {
    if (file.InPlace) return FinishInPlace(file);
    if (file.TempPath.empty()) {
        close(file.Handle);
        ResetFile(file);
        return 0;
    }
    if (SaveSystemCalls.Sync(file.Handle) != 0) {
        int code = NoteCause(file, DosErrorFromErrno(errno, true), ErrnoCause(errno));
        AbandonSave(file);
        return code;
    }
    if (SaveSystemCalls.Rename(file.TempPath.c_str(), file.Path.c_str()) != 0) {
        int code = NoteCause(file, DosErrorFromErrno(errno, true), ErrnoCause(errno));
        AbandonSave(file);
        return code;
    }
    close(file.Handle);
    SyncDirectoryOf(file.Path);
    ResetFile(file);
    return 0;
}

// An open file given to an open call is closed first, as a reopen rewinds it.
int CloseIfOpen(DosFile& file) {
    if (file.Handle < 0) return 0;
    return FinishClose(file);
}

bool IsRegularFile(mode_t kind) { return S_ISREG(kind); }
bool IsNoFolder(mode_t kind) { return !S_ISDIR(kind); }

// Opens without blocking, so that a FIFO without a peer cannot hang the open,
// keeps the descriptor only when takes() accepts what it names, and then
// blocks as usual. The result is 0 or a DOS error number, whose cause is
// noted in the file when one is given (the text of an error number costs a
// look for the message catalogue).
int OpenOfKind(DosFile* file, const std::string& path, int flags, bool (*takes)(mode_t), bool writing, int& fd) {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        int code = DosErrorFromErrno(error, writing);
        return file != nullptr ? NoteCause(*file, code, ErrnoCause(error)) : code;
    }
    struct stat info;
    bool known = fstat(fd, &info) == 0;
    int error = errno;
    if (known && takes(info.st_mode)) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return 0;
    }
    close(fd);
    fd = -1;
    if (file == nullptr) return ErrorAccessDenied;
    return NoteCause(*file, ErrorAccessDenied, known ? KindCause(info.st_mode) : ErrnoCause(error));
}

// Every open starts the file afresh: a stopping caller first meets the error
// it left unread, then what was open is closed.
bool StartOpen(DosFile& file, FileFailure mode, int& result) {
    if (mode == StopOnFailure && HasPendingError(file, mode, result)) return false;
    file.PendingError = 0;
    file.Cause.clear();
    int closed = CloseIfOpen(file);
    if (closed != 0) {
        result = Fail(file, closed, mode);
        return false;
    }
    return true;
}

// A name that is no DOS name opens and creates nothing.
int NoFileName(DosFile& file, FileFailure mode) {
    file.Path.clear();
    return Fail(file, ErrorFileNotFound, mode, "not a DOS file name");
}

int OpenForReading(DosFile& file, std::string_view name, int recordSize, FileFailure mode) {
    int result = 0;
    if (!StartOpen(file, mode, result)) return result;
    if (name.empty()) return NoFileName(file, mode);
    std::string path = ResolveDosName(name);
    file.Path = path;   // named by a failure
    // A device or a FIFO is no data file, whatever it would give.
    int fd = -1;
    int error = OpenOfKind(&file, path, O_RDONLY, IsRegularFile, false, fd);
    if (error != 0) return Fail(file, error, mode);
    file.Handle = fd;
    file.Path = path;
    file.RecordSize = recordSize;
    return 0;
}

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t ModeForSave(const std::string& path, bool privateFile) {
    if (privateFile) return 0600;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

constexpr int MaxLinks = 40;

// The file a save replaces: the path itself, or the end of its chain of links,
// so that the links stay links. 0 or an errno.
int FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int link = 0; link < MaxLinks; ++link) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        char buffer[PATH_MAX];
        ssize_t n = readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return errno;
        std::string next(buffer, static_cast<size_t>(n));
        target = next.front() == '/' ? next : JoinPath(SplitPath(target).Directory, next);
    }
    return ELOOP;
}

// ".NAME.XXXXXX.tmp" beside the file, made with O_EXCL, so that nothing planted
// under a name chosen in advance is ever written through. 0 or an errno.
constexpr char TemporarySuffix[] = ".tmp";
constexpr size_t RandomLetters = 6;

int CreateTemporary(const std::string& path, mode_t mode, std::string& tempPath, int& fd) {
    PathParts parts = SplitPath(path);
    std::string pattern = JoinPath(parts.Directory, "." + parts.Base + ".XXXXXX" + TemporarySuffix);
    fd = mkostemps(pattern.data(), static_cast<int>(sizeof TemporarySuffix - 1), O_CLOEXEC);
    if (fd < 0) return errno;
    if (fchmod(fd, mode) != 0) {
        int error = errno;
        close(fd);
        unlink(pattern.c_str());
        return error;
    }
    tempPath = pattern;
    return 0;
}

bool FolderTakesNoEntry(int error) { return error == EACCES || error == EPERM; }

// The file itself, opened for a save written into it. 0 or an errno.
int OpenInPlace(const std::string& path, bool privateFile, int& fd) {
    fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return EACCES;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (privateFile) fchmod(fd, 0600);   // where the owner may; the contents go in either way
    return 0;
}

int WriteBytes(DosFile& file, const char* data, size_t size, FileFailure mode) {
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || !file.Writing) return Fail(file, ErrorFileNotOpen, mode);
    size_t allowed = size;
    if (WriteBudget >= 0) allowed = std::min<size_t>(size, static_cast<size_t>(WriteBudget));
    size_t done = 0;
    while (done < allowed) {
        long n = SaveSystemCalls.Write(file.Handle, data + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = n < 0 ? errno : ENOSPC;   // a write that takes nothing: the disk is full
            AbandonSave(file);
            return Fail(file, DosErrorFromErrno(error, true), mode, ErrnoCause(error));
        }
        done += static_cast<size_t>(n);
    }
    if (WriteBudget >= 0) WriteBudget -= static_cast<long>(done);
    file.Written += static_cast<long long>(done);
    if (done < size) {   // the test seam's full disk
        AbandonSave(file);
        return Fail(file, ErrorWriteFailed, mode, ErrnoCause(ENOSPC));
    }
    return 0;
}

// Reads up to size bytes; fewer only at the physical end. Returns the count or -errno.
ssize_t ReadFully(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The bytes the next read of a text file asks for: what its size says is
// left and a little more, so that a small file costs no large buffer and one
// that grows is still read on; never more than a chunk.
size_t NextTextChunk(DosFile& file) {
    if (file.TextUnread < 0) {
        struct stat info;
        file.TextUnread = fstat(file.Handle, &info) == 0 ? static_cast<long long>(info.st_size) : TextChunkBytes;
    }
    return std::min<size_t>(file.TextChunk, static_cast<size_t>(std::max(file.TextUnread, 0LL)) + MinTextChunk);
}

// Makes the next text byte available. False at the end of the text (the physical
// end or a Ctrl-Z) or on a read error, which is then pending in the file.
bool TextByteReady(DosFile& file) {
    if (file.EndOfText || file.Handle < 0 || file.PendingError != 0) return false;
    if (file.BufferPos >= file.Buffer.size()) {
        size_t chunk = NextTextChunk(file);
        file.Buffer.resize(chunk);
        ssize_t n = ReadFully(file.Handle, file.Buffer.data(), chunk);
        if (n < 0) {
            file.Buffer.clear();
            file.BufferPos = 0;
            file.PendingError = NoteCause(file, DosErrorFromErrno(static_cast<int>(-n), false),
                                          ErrnoCause(static_cast<int>(-n)));
            return false;
        }
        file.Buffer.resize(static_cast<size_t>(n));
        file.BufferPos = 0;
        file.TextUnread -= n;
        if (n == 0) {
            file.EndOfText = true;
            return false;
        }
    }
    if (file.Buffer[file.BufferPos] == CtrlZ) {
        file.EndOfText = true;
        return false;
    }
    return true;
}

}   // namespace

int DosErrorFromErrno(int error, bool writing) {
    for (const ErrnoMapping& mapping : ErrnoTable) {
        if (mapping.Errno == error) return mapping.DosError;
    }
    return writing ? ErrorWriteFailed : ErrorReadPastEnd;
}

std::string ResolveDosName(std::string_view name) {
    PathParts parts = SplitPath(name);
    const std::string& directory = parts.Directory;
    const std::string& base = parts.Base;
    std::string exact = JoinPath(directory, base);
    struct stat info;
    if (base.empty() || lstat(exact.c_str(), &info) == 0) return exact;
    // Several names may differ only in case; take the first in byte order so
    // the choice does not depend on the directory's order.
    std::string match;
    ForEachFolderEntry(directory.c_str(), [&](const char* entry) {
        if (strcasecmp(entry, base.c_str()) == 0 && (match.empty() || entry < match)) match = entry;
    });
    return match.empty() ? exact : JoinPath(directory, match);
}

void FailWritesAfter(long bytes) { WriteBudget = bytes; }

int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode) {
    return OpenForReading(file, name, recordSize, mode);
}

int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode, size_t chunkBytes) {
    int result = OpenForReading(file, name, 0, mode);
    if (result == 0) file.TextChunk = std::clamp(chunkBytes, MinTextChunk, TextChunkBytes);
    return result;
}

int CreateFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode, bool privateFile) {
    int result = 0;
    if (!StartOpen(file, mode, result)) return result;
    IgnoreFileSizeSignal();
    if (name.empty()) return NoFileName(file, mode);
    file.Path = ResolveDosName(name);   // named by a failure
    std::string path;
    int error = FollowLinks(file.Path, path);
    if (error != 0) return Fail(file, DosErrorFromErrno(error, true), mode, ErrnoCause(error));
    file.Path = path;
    struct stat info;
    bool exists = stat(path.c_str(), &info) == 0;
    // A device, a FIFO or a folder is never replaced by a data file.
    if (exists && !S_ISREG(info.st_mode)) return Fail(file, ErrorAccessDenied, mode, KindCause(info.st_mode));
    // The rename would replace a file the user may not write; replacing it in
    // place would have been refused, so the save is too.
    if (exists && access(path.c_str(), W_OK) != 0) return Fail(file, ErrorAccessDenied, mode, ErrnoCause(errno));
    std::string tempPath;
    int fd = -1;
    error = CreateTemporary(path, ModeForSave(path, privateFile), tempPath, fd);
    bool inPlace = error != 0 && exists && FolderTakesNoEntry(error) && OpenInPlace(path, privateFile, fd) == 0;
    if (error != 0 && !inPlace) return Fail(file, DosErrorFromErrno(error, true), mode, ErrnoCause(error));
    file.Handle = fd;
    file.Path = path;
    file.TempPath = tempPath;
    file.InPlace = inPlace;
    file.RecordSize = recordSize;
    file.Writing = true;
    return 0;
}

int AppendFile(DosFile& file, std::string_view name, FileFailure mode) {
    int result = 0;
    if (!StartOpen(file, mode, result)) return result;
    IgnoreFileSizeSignal();
    std::string path = ResolveDosName(name);
    file.Path = path;   // named by a failure
    int fd = -1;
    int error = OpenOfKind(&file, path, O_WRONLY | O_APPEND, IsNoFolder, true, fd);
    if (error != 0) return Fail(file, error, mode);
    file.Handle = fd;
    file.Path = path;
    file.Writing = true;
    return 0;
}

int ReadRecord(DosFile& file, void* record, FileFailure mode) { return ReadRecords(file, record, 1, mode); }

int ReadRecords(DosFile& file, void* records, int count, FileFailure mode) {
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || file.Writing || file.RecordSize <= 0) return Fail(file, ErrorFileNotOpen, mode);
    size_t size = static_cast<size_t>(file.RecordSize) * static_cast<size_t>(count);
    ssize_t n = ReadFully(file.Handle, static_cast<char*>(records), size);
    if (n < 0) return Fail(file, DosErrorFromErrno(static_cast<int>(-n), false), mode, ErrnoCause(static_cast<int>(-n)));
    if (static_cast<size_t>(n) < size) return Fail(file, ErrorReadPastEnd, mode);
    return 0;
}

int WriteRecord(DosFile& file, const void* record, FileFailure mode) {
    if (file.RecordSize <= 0 && file.PendingError == 0) return Fail(file, ErrorFileNotOpen, mode);
    return WriteBytes(file, static_cast<const char*>(record), static_cast<size_t>(file.RecordSize), mode);
}

int WriteTextData(DosFile& file, std::string_view bytes, FileFailure mode) {
    return WriteBytes(file, bytes.data(), bytes.size(), mode);
}

int CloseFile(DosFile& file, FileFailure mode) {
    int result = 0;
    if (file.PendingError != 0) {
        if (file.Handle >= 0) AbandonSave(file);
        HasPendingError(file, mode, result);
        return result;
    }
    if (file.Handle < 0) return Fail(file, ErrorFileNotOpen, mode);
    int code = FinishClose(file);
    if (code != 0) return Fail(file, code, mode);
    return 0;
}

bool TextAtEnd(DosFile& file) { return !TextByteReady(file); }

int ReadTextLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode) {
    line.clear();
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || file.Writing) return Fail(file, ErrorFileNotOpen, mode);
    while (TextByteReady(file)) {
        const char* start = file.Buffer.data() + file.BufferPos;
        const char* end = file.Buffer.data() + file.Buffer.size();
        const char* stop = start;
        while (stop < end && *stop != '\r' && *stop != '\n' && *stop != CtrlZ) ++stop;
        size_t room = maxLength - std::min(maxLength, line.size());
        line.append(start, std::min(room, static_cast<size_t>(stop - start)));
        file.BufferPos += static_cast<size_t>(stop - start);
        if (stop == end || *stop == CtrlZ) continue;   // more of the line, or the end
        ++file.BufferPos;
        if (*stop == '\r' && TextByteReady(file) && file.Buffer[file.BufferPos] == '\n') ++file.BufferPos;
        break;
    }
    if (HasPendingError(file, mode, result)) return result;
    return 0;
}

void RunTimeError(int code) {
    if (CursorColumn() != 1) WriteLineBreak();
    ClearToEndOfLine();   // nothing of what stood on the row is read as part of it
    WriteText("Runtime error " + std::to_string(code));
    EndProgram(code);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
    bytes.clear();
    int fd = -1;
    if (path.empty() || OpenOfKind(nullptr, path, O_RDONLY, IsRegularFile, false, fd) != 0) return false;
    // One byte beyond the limit tells the caller that the file is larger.
    size_t wanted = limit + 1;
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size >= 0)
        bytes.resize(std::min(wanted, static_cast<size_t>(info.st_size) + 1));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done >= wanted) break;
            bytes.resize(std::min(wanted, std::max<size_t>(done * 2, TextChunkBytes)));
        }
        ssize_t n = ReadFully(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            close(fd);
            bytes.clear();
            return false;
        }
        done += static_cast<size_t>(n);
        if (done < bytes.size()) break;   // the physical end
    }
    close(fd);
    bytes.resize(done);
    return true;
}

long long FileSize(const DosFile& file) {
    struct stat info;
    if (file.Handle < 0 || fstat(file.Handle, &info) != 0) return 0;
    return static_cast<long long>(info.st_size);
}

namespace {

FileIdentity IdentityOfStat(const struct stat& info) {
    return {true,
            static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec),
            static_cast<long>(info.st_mtim.tv_nsec)};
}

}   // namespace

FileIdentity IdentityOf(const DosFile& file) { return IdentityOfHandle(file.Handle); }

FileIdentity IdentityOfHandle(int handle) {
    struct stat info;
    if (handle < 0 || fstat(handle, &info) != 0) return {};
    return IdentityOfStat(info);
}

FileIdentity IdentifyFile(std::string_view name) {
    struct stat info;
    if (name.empty() || stat(ResolveDosName(name).c_str(), &info) != 0) return {};
    return IdentityOfStat(info);
}

// --- names ---

namespace {

constexpr size_t MaxBaseLength = 8;
constexpr size_t MaxExtensionLength = 3;

bool IsNameCharacter(unsigned char c) { return c >= 0x20 && c != 0x7F && c != '/' && c != '\\' && c != '.'; }

bool IsNamePart(std::string_view part, size_t maxLength) {
    if (part.empty() || part.size() > maxLength) return false;
    return std::all_of(part.begin(), part.end(), [](char c) { return IsNameCharacter(static_cast<unsigned char>(c)); });
}

bool IsDosName(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return IsNamePart(name, MaxBaseLength);
    return IsNamePart(name.substr(0, dot), MaxBaseLength) && IsNamePart(name.substr(dot + 1), MaxExtensionLength);
}

}   // namespace

std::string DosNameOnDisk(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (!IsDosName(name)) return "";
    return Cp437ToUtf8(name);
}

bool EnterFolder(const std::string& path, std::string& reason) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = "not a folder";
        return false;
    }
    if (chdir(path.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// --- the folder of the data files ---

bool IsTemporaryName(std::string_view name) {
    constexpr size_t SuffixLength = sizeof TemporarySuffix - 1;
    // "." NAME "." XXXXXX ".tmp", NAME at least one character
    if (name.size() < 1 + 1 + 1 + RandomLetters + SuffixLength || name.front() != '.') return false;
    if (name.substr(name.size() - SuffixLength) != TemporarySuffix) return false;
    std::string_view letters = name.substr(name.size() - SuffixLength - RandomLetters, RandomLetters);
    if (name[name.size() - SuffixLength - RandomLetters - 1] != '.') return false;
    return std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

namespace {

int FolderLock = -1;     // the lock file, where the folder holds one
int FolderHandle = -1;   // the folder itself, locked where the file system allows

// The temporary files that killed saves left in the current folder. Only the
// owner of the folder may do this: another copy's save may be under way.
void RemoveLeftoverSaves() {
    ForEachFolderEntry(".", [](const char* entry) {
        struct stat info;
        if (IsTemporaryName(entry) && lstat(entry, &info) == 0 && S_ISREG(info.st_mode)) unlink(entry);
    });
}

// The folder as a message names it; getcwd needs no right to the folders above.
std::string AbsoluteFolder(const std::string& folder) {
    char buffer[PATH_MAX];
    if (folder == ".") return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : folder;
    return realpath(folder.c_str(), buffer) != nullptr ? std::string(buffer) : folder;
}

// The process that holds the lock; the pid it wrote into the file when the
// lock cannot tell (a holder in another pid namespace). 0 when the file is
// not locked: what it says then is an ended copy's.
long LockHolder(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0) {
        if (probe.l_type == F_UNLCK) return 0;
        if (probe.l_pid > 0) return probe.l_pid;
    }
    char text[32] = {};
    if (pread(fd, text, sizeof text - 1, 0) <= 0) return 0;
    return std::atol(text);
}

// The holder named by the lock file of a folder, 0 when it names none.
long LockHolderOf(const std::string& folder) {
    int fd = open(JoinPath(folder, FolderLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat info;
    long holder = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? LockHolder(fd) : 0;
    close(fd);
    return holder;
}

bool LockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &lock) == 0;
}

bool LockBusy(int error) { return error == EACCES || error == EAGAIN || error == EWOULDBLOCK; }

enum class Lock { Taken, Busy, Unsupported };

// The folder itself, locked: this needs no new entry in it, so it holds in a
// folder that takes none and whatever stands under the lock file's name.
Lock LockFolderItself(const std::string& folder, int& fd) {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Lock::Unsupported;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
    Lock result = LockBusy(errno) ? Lock::Busy : Lock::Unsupported;
    close(fd);
    fd = -1;
    return result;
}

// The lock file, made when missing. -1 when the folder takes none and has
// none that this process may write.
int OpenLockFile() {
    int fd = open(FolderLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// The locked file is still the one under the name: the copy that ended just
// before may have taken the file away in between.
bool StillNamed(int fd) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(FolderLockName, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string InUse(const std::string& folder, long holder) {
    std::string text = "kalvano: " + AbsoluteFolder(folder) + " is in use by another copy of kalvano";
    return holder > 0 ? text + " (process " + std::to_string(holder) + ")" : text;
}

// Something other than a regular file under the lock file's name (a folder, a
// link, a FIFO) would leave the lock to chance: it is refused by name.
bool LockNameTaken(std::string& refusal) {
    struct stat info;
    if (lstat(FolderLockName, &info) != 0 || S_ISREG(info.st_mode)) return false;
    refusal = "kalvano: " + AbsoluteFolder(".") + "/" + FolderLockName +
              " is not a regular file: remove it, then start kalvano again";
    return true;
}

// The lock file under an fcntl lock, with this process's id in it. True when
// the folder is this copy's (with or without a lock file); false when another
// copy holds the file.
bool TakeLockFile(std::string& refusal) {
    constexpr int Tries = 10;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        int fd = OpenLockFile();
        if (fd < 0) return true;   // the folder itself holds the lock, or nothing can
        if (!LockWholeFile(fd)) {
            int error = errno;
            long holder = LockBusy(error) ? LockHolder(fd) : 0;
            close(fd);
            if (!LockBusy(error)) return true;   // a file system without these locks
            refusal = InUse(".", holder);
            return false;
        }
        if (StillNamed(fd)) {
            std::string pid = std::to_string(getpid()) + "\n";
            if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                // the pid is only a note for people; the lock is what counts
            }
            FolderLock = fd;
            return true;
        }
        close(fd);
    }
    return true;
}

void LetFolderGo() {
    if (FolderHandle >= 0) close(FolderHandle);
    FolderHandle = -1;
}

}   // namespace

bool ClaimFolder(std::string& refusal) {
    refusal.clear();
    if (FolderLock >= 0 || FolderHandle >= 0) return true;
    if (LockNameTaken(refusal)) return false;
    if (LockFolderItself(".", FolderHandle) == Lock::Busy) {
        refusal = InUse(".", LockHolderOf("."));
        return false;
    }
    if (!TakeLockFile(refusal)) {
        LetFolderGo();
        return false;
    }
    static bool released = false;
    if (!released) AddExitHandler(ReleaseFolder);
    released = true;
    RemoveLeftoverSaves();
    return true;
}

void ReleaseFolder() {
    if (FolderLock >= 0) {
        unlink(FolderLockName);   // still locked: no other copy holds it now
        close(FolderLock);
        FolderLock = -1;
    }
    LetFolderGo();
}

namespace {

int HeldFolder = -1;   // the folder that HoldFolderOf holds, for the process's life

}   // namespace

bool HoldFolderOf(const std::string& path, std::string& refusal) {
    refusal.clear();
    std::string folder = SplitPath(path).Directory;
    if (HeldFolder >= 0) close(HeldFolder);
    HeldFolder = -1;
    Lock taken = LockFolderItself(folder, HeldFolder);
    long holder = LockHolderOf(folder);
    if (taken == Lock::Busy) {
        refusal = AbsoluteFolder(folder) + " is in use by a running copy of kalvano" +
                  (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string());
        return false;
    }
    if (taken == Lock::Taken) return true;
    // No folder lock here: the lock file tells whether a copy runs.
    int fd = open(JoinPath(folder, FolderLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    close(fd);
    if (!locked) return true;
    refusal = AbsoluteFolder(folder) + " is in use by a running copy of kalvano (process " +
              std::to_string(probe.l_pid) + ")";
    return false;
}
