// SPDX-License-Identifier: MIT
// The text files: lines read in chunks, whatever ends them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

// Text input: a line ends at CR, CR LF or a bare LF; Ctrl-Z or the physical end
// ends the file. A longer line keeps its first maxLength characters; the rest of
// it is skipped. A reader that keeps its memory small reads in smaller chunks.
int OpenTextFile(DosFile& file, std::string_view name, FileFailure mode, size_t chunkBytes = TextChunkBytes);
bool TextAtEnd(DosFile& file);
int ReadTextLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode);
