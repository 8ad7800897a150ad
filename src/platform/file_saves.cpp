// SPDX-License-Identifier: MIT
#include "platform/file_saves.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/file_failures.h"
#include "platform/file_names.h"

namespace {

long SystemWrite(int fd, const void* data, size_t size) { return write(fd, data, size); }
int SystemSync(int fd) { return fsync(fd); }
int SystemRename(const char* from, const char* to) { return rename(from, to); }

}   // namespace

const SaveCalls SystemSaveCalls = {SystemWrite, SystemSync, SystemRename};
SaveCalls SaveSystemCalls = SystemSaveCalls;

namespace {

struct SaveState {
    long WriteBudget = -1;   // bytes left before the test seam fails writes; < 0 off
    bool FileSizeSignalIgnored = false;
};
SaveState Saves;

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

}   // namespace

void IgnoreFileSizeSignal() {
    if (!Saves.FileSizeSignalIgnored) signal(SIGXFSZ, SIG_IGN);
    Saves.FileSizeSignalIgnored = true;
}

void AbandonSave(DosFile& file) {
    if (file.Handle >= 0) close(file.Handle);
    if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
    ResetFile(file);
}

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

namespace {

// An open file given to an open call is closed first, as a reopen rewinds it.
int CloseIfOpen(DosFile& file) {
    if (file.Handle < 0) return 0;
    return FinishClose(file);
}

}   // namespace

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

int NoFileName(DosFile& file, FileFailure mode) {
    file.Path.clear();
    return Fail(file, ErrorFileNotFound, mode, "not a DOS file name");
}

int WriteBytes(DosFile& file, const char* data, size_t size, FileFailure mode) {
    int result = 0;
    if (HasPendingError(file, mode, result)) return result;
    if (file.Handle < 0 || !file.Writing) return Fail(file, ErrorFileNotOpen, mode);
    size_t allowed = size;
    if (Saves.WriteBudget >= 0) allowed = std::min<size_t>(size, static_cast<size_t>(Saves.WriteBudget));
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
    if (Saves.WriteBudget >= 0) Saves.WriteBudget -= static_cast<long>(done);
    file.Written += static_cast<long long>(done);
    if (done < size) {   // the test seam's full disk
        AbandonSave(file);
        return Fail(file, ErrorWriteFailed, mode, ErrnoCause(ENOSPC));
    }
    return 0;
}

void FailWritesAfter(long bytes) { Saves.WriteBudget = bytes; }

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

std::string_view SavedNameOf(std::string_view temporary) {
    constexpr size_t Around = 1 + 1 + RandomLetters + sizeof TemporarySuffix - 1;   // ".", ".XXXXXX.tmp"
    return IsTemporaryName(temporary) ? temporary.substr(1, temporary.size() - Around) : std::string_view();
}
