// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <sys/stat.h>

#include <string>

#include "platform/file_failures.h"
#include "platform/file_opens.h"
#include "platform/file_saves.h"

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
