// SPDX-License-Identifier: MIT
// The two list files as other programs reach them: an account file (80 records
// of 68 bytes) or a stock file (80 records of 60 bytes), told apart by size.
// They are read into and written from a list's table (portfolio/list_table.h).
#pragma once
#include <string>

#include "portfolio/list_table.h"

// Reads the file ("-": standard input) into a table of the list its size says and counts the list
// up to its first end marker, as the screens do. False, with the reason, when
// the file cannot be read or has neither size.
bool ReadListFile(const std::string& path, ListTable& table, std::string& reason);


// Writes slots 1 to 80 of the table through the program's save path (a
// temporary file beside it, synced and renamed over it). An account file,
// which holds security codes, is readable by its owner alone. False, with the
// reason, when it fails; the old file is then left as it was.
bool WriteListFile(const std::string& path, const ListTable& table, std::string& reason);

// The list kind a file name's extension asks for (.ACT or .STK, any case).
bool ListKindOfName(const std::string& path, ListKind& kind);

// The path a write of the name replaces: an existing file whose name matches
// whatever its case, or the name itself.
std::string ListFileTarget(const std::string& path);
