// SPDX-License-Identifier: MIT
#include "platform/file_opens.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/file_failures.h"
#include "platform/file_names.h"
#include "platform/file_saves.h"

namespace {

bool IsRegularFile(unsigned kind) { return S_ISREG(kind); }
bool IsNoFolder(unsigned kind) { return !S_ISDIR(kind); }

// Opens without blocking, so that a FIFO without a peer cannot hang the open,
// keeps the descriptor only when takes() accepts what it names, and then
// blocks as usual. The result is 0 or a DOS error number, whose cause is
// noted in the file when one is given (the text of an error number costs a
// look for the message catalogue).
int OpenOfKind(DosFile* file, const std::string& path, int flags, bool (*takes)(unsigned), bool writing, int& fd) {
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

}   // namespace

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

long ReadFully(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

int OpenFile(DosFile& file, std::string_view name, int recordSize, FileFailure mode) {
    return OpenForReading(file, name, recordSize, mode);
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
