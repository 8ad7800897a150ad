// SPDX-License-Identifier: MIT
#include "platform/plain_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/folder_entries.h"

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

// A folder on the way to a private one: nobody else may rename what is in it,
// so it belongs to the system or the user, and whoever else may write in it
// may touch only their own entries (the sticky bit, as on /tmp).
bool SafeOnTheWay(const struct stat& st, uid_t user) {
    if (!S_ISDIR(st.st_mode) || (st.st_uid != 0 && st.st_uid != user)) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// The folder itself: the user's, and nobody else may write in it.
bool OwnAndClosed(const struct stat& st, uid_t user) {
    return S_ISDIR(st.st_mode) && st.st_uid == user && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}   // namespace

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool IsWritableFolder(const std::string& path) { return access(path.c_str(), W_OK | X_OK) == 0; }

bool MakeUsableFolder(const std::string& path) {
    if (path.empty()) return false;
    if (mkdir(path.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) return false;
    return IsFolder(path) && IsWritableFolder(path);
}

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    ForEachFolderEntry(path.c_str(), [&](const char* name) { names.push_back(name); });
    return names;
}

std::string ResolvedPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string resolved = real ? real : path;
    std::free(real);
    return resolved;
}

std::string OwnClosedFolder(const std::string& path) {
    std::string resolved = ResolvedPath(path);
    if (resolved.empty() || resolved[0] != '/') return "";
    uid_t user = geteuid();
    // Each step through the descriptor of the one before, never through a
    // link, so what is checked is what the path leads to.
    int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    bool safe = fd >= 0 && fstat(fd, &st) == 0;
    for (size_t at = 1; safe && at < resolved.size();) {
        size_t end = resolved.find('/', at);
        if (end == std::string::npos) end = resolved.size();
        std::string name = resolved.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        safe = SafeOnTheWay(st, user);
        int next = safe ? openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        close(fd);
        fd = next;
        safe = fd >= 0 && fstat(fd, &st) == 0;
    }
    safe = safe && OwnAndClosed(st, user);
    if (fd >= 0) close(fd);
    return safe ? resolved : "";
}

bool MakePrivateFolder(std::string& pattern) { return mkdtemp(pattern.data()) != nullptr; }   // made 0700

NewFile WriteNewPrivateFile(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
    if (fd < 0) return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    bool written = WriteWhole(fd, bytes.data(), bytes.size());
    if (close(fd) != 0) written = false;
    if (!written) {
        int cause = errno;   // the write's, for the caller's message
        unlink(path.c_str());
        errno = cause;
    }
    return written ? NewFile::Written : NewFile::Failed;
}

bool RemovePlainFile(const std::string& path) { return unlink(path.c_str()) == 0; }

int OpenPrivateLog(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
}

void CloseDescriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void RemoveFolderTree(const std::string& folder) {
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        ForEachFolderEntry(dir, [dir](const char* name) {
            if (unlinkat(dir, name, 0) != 0) unlinkat(dir, name, AT_REMOVEDIR);
        });
        close(dir);
    }
    rmdir(folder.c_str());
}
