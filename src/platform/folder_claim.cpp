// SPDX-License-Identifier: MIT
#include "platform/folder_claim.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/exit_chain.h"
#include "platform/file_names.h"
#include "platform/file_saves.h"
#include "platform/folder_entries.h"

namespace {

struct FolderClaim {
    int Lock = -1;     // the lock file, where the folder holds one
    int Handle = -1;   // the folder itself, locked where the file system allows
    int Held = -1;     // the folder that HoldFolderOf holds, for the process's life
    bool ReleaseChained = false;   // the exit chain lets the folder go
};
FolderClaim Claim;

// The temporary files that killed saves left in the current folder. Only the
// owner of the folder may do this: another copy's save may be under way.
void RemoveLeftoverSaves(OwnSaveTest ownSave) {
    if (ownSave == nullptr) return;
    ForEachFolderEntry(".", [ownSave](const char* entry) {
        struct stat info;
        if (IsTemporaryName(entry) && ownSave(SavedNameOf(entry)) && lstat(entry, &info) == 0 &&
            S_ISREG(info.st_mode))
            unlink(entry);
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
            Claim.Lock = fd;
            return true;
        }
        close(fd);
    }
    return true;
}

void LetFolderGo() {
    if (Claim.Handle >= 0) close(Claim.Handle);
    Claim.Handle = -1;
}

}   // namespace

bool ClaimFolder(std::string& refusal, OwnSaveTest ownSave) {
    refusal.clear();
    if (Claim.Lock >= 0 || Claim.Handle >= 0) return true;
    if (LockNameTaken(refusal)) return false;
    if (LockFolderItself(".", Claim.Handle) == Lock::Busy) {
        refusal = InUse(".", LockHolderOf("."));
        return false;
    }
    if (!TakeLockFile(refusal)) {
        LetFolderGo();
        return false;
    }
    if (!Claim.ReleaseChained) AddExitHandler(ReleaseFolder);
    Claim.ReleaseChained = true;
    RemoveLeftoverSaves(ownSave);
    return true;
}

void ReleaseFolder() {
    if (Claim.Lock >= 0) {
        unlink(FolderLockName);   // still locked: no other copy holds it now
        close(Claim.Lock);
        Claim.Lock = -1;
    }
    LetFolderGo();
}

bool HoldFolderOf(const std::string& path, std::string& refusal) {
    refusal.clear();
    std::string folder = SplitPath(path).Directory;
    if (Claim.Held >= 0) close(Claim.Held);
    Claim.Held = -1;
    Lock taken = LockFolderItself(folder, Claim.Held);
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
