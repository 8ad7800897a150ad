// SPDX-License-Identifier: MIT
// The two list files as other programs reach them: an account file (80 records
// of 68 bytes) or a stock file (80 records of 60 bytes), told apart by size.
// They are read into and written from the program's own tables, Accounts and
// Stocks with their counts.
#pragma once
#include <string>

#include "portfolio/list_kinds.h"

// Reads the file ("-": standard input) into Accounts or Stocks and counts the
// list up to its first end marker, as the screens do. False, with the reason, when the file cannot
// be read or has neither size.
bool ReadListFile(const std::string& path, ListKind& kind, std::string& reason);

// Writes slots 1 to 80 of the table through the program's save path (a
// temporary file beside it, synced and renamed over it). An account file,
// which holds security codes, is readable by its owner alone. False, with the
// reason, when it fails; the old file is then left as it was.
bool WriteListFile(const std::string& path, ListKind kind, std::string& reason);

// Slots 1 to 80 of the table as the bytes of a list file.
std::string ListFileBytes(ListKind kind);

// The list kind a file name's extension asks for (.ACT or .STK, any case).
bool ListKindOfName(const std::string& path, ListKind& kind);

// The path a write of the name replaces: an existing file whose name matches
// whatever its case, or the name itself.
std::string ListFileTarget(const std::string& path);

int ListLength(ListKind kind);   // AccountCount or StockCount
