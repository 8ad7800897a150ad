// SPDX-License-Identifier: MIT
#include "platform/synced_append.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// Reads errno, so it must run before close or any other call that can overwrite it.
std::string Cause(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}   // namespace

WholeFileRead ReadAppendedFile(const std::string& path, std::string& bytes, std::string& cause) {
    bytes.clear();
    // O_NONBLOCK keeps a FIFO with no writer from hanging the open; the fstat check below then
    // turns it down.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file leaves cause untouched and bytes empty.
        if (errno == ENOENT) return FileMissing;
        cause = Cause("cannot open");
        return FileUnreadable;
    }
    struct stat status{};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        cause = "not a regular file";
        close(fd);
        return FileUnreadable;
    }
    char block[65536];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Blocks read before the error stay in bytes, so the content counts only with
            // FileRead.
            cause = Cause("cannot read");
            close(fd);
            return FileUnreadable;
        }
        if (n == 0) break;
        bytes.append(block, static_cast<size_t>(n));
    }
    close(fd);
    return FileRead;
}

bool AppendSynced(const std::string& path, std::string_view bytes, size_t keptLength, std::string& cause) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        cause = Cause("cannot open");
        return false;
    }
    struct stat status{};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!ok) cause = "not a regular file";
    // Only ever shortens: with keptLength 100, a 120-byte file loses its last 20 bytes, while an
    // 80-byte one stays as it is. O_APPEND then writes at the new end.
    if (ok && status.st_size > static_cast<off_t>(keptLength) && ftruncate(fd, static_cast<off_t>(keptLength)) != 0) {
        cause = Cause("cannot cut off a torn line");
        ok = false;
    }
    // One write: what a kill or a full disk cuts short is the end of it alone.
    ssize_t written = ok && !bytes.empty() ? write(fd, bytes.data(), bytes.size()) : 0;
    // Empty bytes give 0 == 0 and go on to the sync. A short write sets no errno, hence the fixed
    // text.
    if (ok && written != static_cast<ssize_t>(bytes.size())) {
        cause = written < 0 ? Cause("cannot write") : "cannot write: the disk is full";
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        cause = Cause("cannot sync");
        ok = false;
    }
    // The close runs even after a failure, but the first failure's cause is kept.
    if (close(fd) != 0 && ok) {
        cause = Cause("cannot close");
        ok = false;
    }
    return ok;
}
