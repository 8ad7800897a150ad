// SPDX-License-Identifier: MIT
#include "platform/text_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/file_failures.h"
#include "platform/file_opens.h"

namespace {

constexpr char CtrlZ = 0x1A;
constexpr size_t MinTextChunk = 512;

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

int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode, size_t chunkBytes) {
    int result = OpenForReading(file, name, 0, mode);
    if (result == 0) file.TextChunk = std::clamp(chunkBytes, MinTextChunk, TextChunkBytes);
    return result;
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
