#include "platform/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/exit_chain.h"

namespace {

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorReadPastEnd = 100;
constexpr int ErrorWriteFailed = 101;
constexpr int ErrorFileNotOpen = 103;

constexpr char CtrlZ = 0x1A;
constexpr size_t TextChunk = 64 * 1024;

struct ErrnoMapping {
    int Errno;
    int DosError;
};

// Errors whose number does not depend on reading or writing.
constexpr ErrnoMapping ErrnoTable[] = {
    {ENOENT, 2},       {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},
    {EMFILE, 4},       {ENFILE, 4},   {EACCES, 5},       {EPERM, 5},
    {EROFS, 5},        {EISDIR, 5},   {ETXTBSY, 5},      {EBADF, ErrorFileNotOpen},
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

// What a run-time error names on standard error: the file and the cause.
struct CauseText {
    int Code;
    const char* Text;
};
constexpr CauseText CauseTexts[] = {
    {ErrorReadPastEnd, "read past the end of the file"},
    {ErrorFileNotOpen, "file not open"},
};

std::string FailureCause(const std::string& path, int code, int error) {
    std::string cause;
    for (const CauseText& entry : CauseTexts)
        if (entry.Code == code) cause = entry.Text;
    if (cause.empty()) cause = error != 0 ? std::strerror(error) : "disk write error";
    return (path.empty() ? std::string("a file") : path) + ": " + cause;
}

int Fail(DosFile& file, int code, FileFailure mode) {
    int error = errno;
    if (mode == StopOnFailure) {
        SetExitMessage("Runtime error " + std::to_string(code) + ": " + FailureCause(file.Path, code, error));
        RunTimeError(code);
    }
    file.PendingError = code;
    return code;
}

// An earlier reporting failure: a stopping call ends the program with it, a
// reporting call does nothing and gives it again.
bool HasPendingError(DosFile& file, FileFailure mode, int& result) {
    if (file.PendingError == 0) return false;
    if (mode == StopOnFailure) {
        SetExitMessage("Runtime error " + std::to_string(file.PendingError) + ": " +
                       FailureCause(file.Path, file.PendingError, 0));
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
    fsync(fd);   // some file systems cannot sync a directory; the rename stands anyway
    close(fd);
}

void ResetFile(DosFile& file) {
    file.Handle = -1;
    file.Path.clear();
    file.TempPath.clear();
    file.RecordSize = 0;
    file.Writing = false;
    file.Buffer.clear();
    file.BufferPos = 0;
    file.EndOfText = false;
}

// Closes without finishing: the temporary file of a save goes, the old file stays.
void AbandonSave(DosFile& file) {
    if (file.Handle >= 0) close(file.Handle);
    if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
    ResetFile(file);
}

// Closes the file; a save is made durable and put in place of the old file.
int FinishClose(DosFile& file) {
    if (file.TempPath.empty()) {
        close(file.Handle);
        ResetFile(file);
        return 0;
    }
    if (fsync(file.Handle) != 0) {
        int code = DosErrorFromErrno(errno, true);
        AbandonSave(file);
        return code;
    }
    // The lock on the temporary file is held until the rename is done, so a
    // second copy of the program saving the same file waits for it.
    if (rename(file.TempPath.c_str(), file.Path.c_str()) != 0) {
        int code = DosErrorFromErrno(errno, true);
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

int OpenForReading(DosFile& file, std::string_view name, int recordSize, FileFailure mode) {
    int result = 0;
    if (mode == StopOnFailure && HasPendingError(file, mode, result)) return result;
    file.PendingError = 0;
    int closed = CloseIfOpen(file);
    if (closed != 0) return Fail(file, closed, mode);
    std::string path = ResolveDosName(name);
    file.Path = path;   // named by a failure
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(file, DosErrorFromErrno(errno, false), mode);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return Fail(file, ErrorAccessDenied, mode);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

// Another copy of the program saving the same file holds the lock for the few
// milliseconds of its save; one that does not let go in time makes the file busy.
int LockForSave(int fd) {
    for (int tries = 0; tries < 500; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return 0;   // no locks here
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        usleep(10 * 1000);
    }
    return EACCES;
}

// Opens the temporary file of a save and takes its lock. A leftover of a killed
// save is reused. When another process held the lock and has since renamed or
// removed the file, ours is no longer at the temporary path: try again.
int OpenTemporary(const std::string& tempPath, mode_t mode, int& fd) {
    bool clearedForeign = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EACCES && !clearedForeign) {   // a leftover we may not write
                clearedForeign = true;
                unlink(tempPath.c_str());
                continue;
            }
            return errno;
        }
        int error = LockForSave(fd);
        if (error != 0) {
            close(fd);
            return error;
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && lstat(tempPath.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            if (!S_ISREG(held.st_mode) || ftruncate(fd, 0) != 0 || fchmod(fd, mode) != 0) {
                int error = S_ISREG(held.st_mode) ? errno : EACCES;
                close(fd);
                return error;
            }
            return 0;
        }
        close(fd);
    }
    return EACCES;
}

int WriteBytes(DosFile& file, const char* data, size_t size, FileFailure mode) {
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || !file.Writing) return Fail(file, ErrorFileNotOpen, mode);
    size_t allowed = size;
    if (WriteBudget >= 0) allowed = std::min<size_t>(size, static_cast<size_t>(WriteBudget));
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = write(file.Handle, data + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int code = n < 0 ? DosErrorFromErrno(errno, true) : ErrorWriteFailed;
            AbandonSave(file);
            return Fail(file, code, mode);
        }
        done += static_cast<size_t>(n);
    }
    if (WriteBudget >= 0) WriteBudget -= static_cast<long>(done);
    if (done < size) {
        AbandonSave(file);
        return Fail(file, ErrorWriteFailed, mode);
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

// Makes the next text byte available. False at the end of the text (the physical
// end or a Ctrl-Z) or on a read error, which is then pending in the file.
bool TextByteReady(DosFile& file) {
    if (file.EndOfText || file.Handle < 0 || file.PendingError != 0) return false;
    if (file.BufferPos >= file.Buffer.size()) {
        file.Buffer.resize(TextChunk);
        ssize_t n = ReadFully(file.Handle, file.Buffer.data(), TextChunk);
        if (n < 0) {
            file.Buffer.clear();
            file.BufferPos = 0;
            file.PendingError = DosErrorFromErrno(static_cast<int>(-n), false);
            return false;
        }
        file.Buffer.resize(static_cast<size_t>(n));
        file.BufferPos = 0;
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

}  // namespace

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
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return exact;
    // Several names may differ only in case; take the first in byte order so
    // the choice does not depend on the directory's order.
    std::string match;
    while (dirent* entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, base.c_str()) == 0 && (match.empty() || entry->d_name < match)) {
            match = entry->d_name;
        }
    }
    closedir(listing);
    return match.empty() ? exact : JoinPath(directory, match);
}

std::string TemporaryPathFor(const std::string& path) {
    PathParts parts = SplitPath(path);
    return JoinPath(parts.Directory, "." + parts.Base + ".tmp");
}

void FailWritesAfter(long bytes) { WriteBudget = bytes; }

int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode) {
    return OpenForReading(file, name, recordSize, mode);
}

int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode) {
    return OpenForReading(file, name, 0, mode);
}

int CreateFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode,
               bool privateFile) {
    int result = 0;
    if (mode == StopOnFailure && HasPendingError(file, mode, result)) return result;
    file.PendingError = 0;
    int closed = CloseIfOpen(file);
    if (closed != 0) return Fail(file, closed, mode);
    IgnoreFileSizeSignal();
    std::string path = ResolveDosName(name);
    file.Path = path;   // named by a failure
    struct stat info;
    bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return Fail(file, ErrorAccessDenied, mode);
    // The rename would replace a file the user may not write; replacing it in
    // place would have been refused, so the save is too.
    if (exists && access(path.c_str(), W_OK) != 0) return Fail(file, ErrorAccessDenied, mode);
    std::string tempPath = TemporaryPathFor(path);
    int fd = -1;
    int error = OpenTemporary(tempPath, ModeForSave(path, privateFile), fd);
    if (error != 0) return Fail(file, DosErrorFromErrno(error, true), mode);
    file.Handle = fd;
    file.Path = path;
    file.TempPath = tempPath;
    file.RecordSize = recordSize;
    file.Writing = true;
    return 0;
}

int AppendFile(DosFile& file, std::string_view name, FileFailure mode) {
    int result = 0;
    if (mode == StopOnFailure && HasPendingError(file, mode, result)) return result;
    file.PendingError = 0;
    int closed = CloseIfOpen(file);
    if (closed != 0) return Fail(file, closed, mode);
    IgnoreFileSizeSignal();
    std::string path = ResolveDosName(name);
    file.Path = path;   // named by a failure
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(file, DosErrorFromErrno(errno, true), mode);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return Fail(file, ErrorAccessDenied, mode);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Handle = fd;
    file.Path = path;
    file.Writing = true;
    return 0;
}

int ReadRecord(DosFile& file, void* record, FileFailure mode) {
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || file.Writing || file.RecordSize <= 0) return Fail(file, ErrorFileNotOpen, mode);
    ssize_t n = ReadFully(file.Handle, static_cast<char*>(record), static_cast<size_t>(file.RecordSize));
    if (n < 0) return Fail(file, DosErrorFromErrno(static_cast<int>(-n), false), mode);
    if (n < file.RecordSize) return Fail(file, ErrorReadPastEnd, mode);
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
