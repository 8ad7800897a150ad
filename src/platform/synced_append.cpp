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

// Opens such a file for reading: -1 with the outcome when it is missing, no
// regular file or cannot be opened.
int OpenAppended(const std::string& path, WholeFileRead& outcome, std::string& cause) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        outcome = errno == ENOENT ? FileMissing : FileUnreadable;
        if (errno != ENOENT) cause = Cause("cannot open");
        return -1;
    }
    struct stat status{};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        cause = "not a regular file";
        close(fd);
        outcome = FileUnreadable;
        return -1;
    }
    return fd;
}

// Each block read to onBlock until the end, or until it returns false.
WholeFileRead ReadBlocks(int fd, const std::function<bool(std::string_view)>& onBlock, std::string& cause) {
    char block[65536];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = Cause("cannot read");
            return FileUnreadable;
        }
        if (n == 0 || !onBlock(std::string_view(block, static_cast<size_t>(n)))) return FileRead;
    }
}

}   // namespace

bool FeedLines(LineSplitter& splitter, std::string_view block, const LineHandler& onLine) {
    size_t start = 0;
    for (size_t end; (end = block.find('\n', start)) != std::string_view::npos; start = end + 1) {
        splitter.WholeLength = splitter.Taken + end + 1;
        bool goOn;
        if (splitter.Carry.empty()) {
            goOn = onLine(block.substr(start, end - start));
        } else {
            splitter.Carry.append(block.substr(start, end - start));
            goOn = onLine(splitter.Carry);
            splitter.Carry.clear();
        }
        if (!goOn) {
            splitter.Taken += end + 1;
            return false;
        }
    }
    splitter.Carry.append(block.substr(start));
    splitter.Taken += block.size();
    return true;
}

WholeFileRead ReadAppendedLines(const std::string& path, const LineHandler& onLine, AppendedLines& read,
                                std::string& cause) {
    read = {};
    WholeFileRead outcome = FileRead;
    int fd = OpenAppended(path, outcome, cause);
    if (fd < 0) return outcome;
    outcome = ReadBlocks(fd, [&](std::string_view block) { return !(read.Stopped = !FeedLines(read.Lines, block, onLine)); },
                         cause);
    read.Identity = IdentityOfHandle(fd);
    close(fd);
    return outcome;
}

bool AppendSynced(const std::string& path, std::string_view bytes, size_t keptLength, std::string& cause,
                  FileIdentity* after) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        cause = Cause("cannot open");
        return false;
    }
    struct stat status{};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!ok) cause = "not a regular file";
    if (ok && status.st_size > static_cast<off_t>(keptLength) && ftruncate(fd, static_cast<off_t>(keptLength)) != 0) {
        cause = Cause("cannot cut off a torn line");
        ok = false;
    }
    // One write: what a kill or a full disk cuts short is the end of it alone.
    ssize_t written = ok && !bytes.empty() ? write(fd, bytes.data(), bytes.size()) : 0;
    if (ok && written != static_cast<ssize_t>(bytes.size())) {
        cause = written < 0 ? Cause("cannot write") : "cannot write: the disk is full";
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        cause = Cause("cannot sync");
        ok = false;
    }
    if (ok && after != nullptr) *after = IdentityOfHandle(fd);
    if (close(fd) != 0 && ok) {
        cause = Cause("cannot close");
        ok = false;
    }
    return ok;
}
