// SPDX-License-Identifier: MIT
#include "platform/plain_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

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
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

std::string ResolvedPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string resolved = real ? real : path;
    std::free(real);
    return resolved;
}

bool MakePrivateFolder(std::string& pattern) { return mkdtemp(pattern.data()) != nullptr; }   // made 0700

bool MakeLink(const std::string& target, const std::string& link) { return symlink(target.c_str(), link.c_str()) == 0; }

NewFile WriteNewPrivateFile(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
    if (fd < 0) return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    bool written = WriteWhole(fd, bytes.data(), bytes.size());
    if (close(fd) != 0) written = false;
    if (!written) unlink(path.c_str());
    return written ? NewFile::Written : NewFile::Failed;
}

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
        alignas(8) char entries[4096];
        for (;;) {
            long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name
                unsigned short length;
                std::memcpy(&length, entries + at + 16, sizeof length);
                const char* name = entries + at + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(dir, name, 0) != 0)
                    unlinkat(dir, name, AT_REMOVEDIR);
                at += length;
            }
        }
        close(dir);
    }
    rmdir(folder.c_str());
}
