// SPDX-License-Identifier: MIT
// The account and stock files hold their table whole: the 80 records of slots 1
// to 80 in order, under the name the settings give and the list's extension.
#pragma once
#include <string>

#include "platform/files.h"
#include "portfolio/list_kinds.h"
#include "portfolio/list_slots.h"

// Slots 1 to 80 blank.
void ClearListTable(ListKind kind);
// Reads all 80 slots of the list's file in one read and counts the list; false
// when the file cannot be opened (the caller decides whether to create it). A
// short file ends the program with the read error; records after the 80th are
// never read. The file's identity as it was read goes to identity when given.
bool ReadListTable(ListKind kind, FileIdentity* identity = nullptr);
// Writes the table as a new file; false when the file cannot be created (the
// records and the close stop the program on a failure).
bool CreateListTable(ListKind kind);
// Writes the table over its file; any failure stops the program. After the
// save the history beside the file takes what changed (portfolio/history.h).
void SaveListTable(ListKind kind);
