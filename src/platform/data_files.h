// SPDX-License-Identifier: MIT
// The program's own text files, kv53.nms and kv53.doc. A copy in the current
// folder comes first; then the one installed with the program
// (PREFIX/share/kalvano beside PREFIX/bin, wherever the program was installed);
// then the user's ($XDG_DATA_HOME/kalvano, by default ~/.local/share/kalvano).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// The folders after the current one, in the order they are searched; a folder
// that cannot be named (no HOME, no path of the program) is left out.
std::vector<std::string> DataFolders();

// The path of the first copy of the file that exists, its name found whatever
// its case; the name itself (in the current folder) when there is none, so that
// opening it reports the file missing.
std::string FindDataFile(std::string_view name);

// A line of such a file in code page 437, at most maxLength letters: UTF-8
// letters become the code page 437 letters they name (see Utf8ToCp437).
int ReadDataLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode);
