// SPDX-License-Identifier: MIT
// The list files hold their table whole: the records of slots 1 to
// RecordCount in order, under the list's file (portfolio/list_table.h).
#pragma once
#include <string>

#include "platform/files.h"
#include "portfolio/list_table.h"

// Reads all slots of the list's file in one read and counts the list; false
// when the file cannot be opened (the caller decides whether to create it). A
// short file ends the program with the read error; records after the last slot
// are never read. The file's identity as it was read goes to identity.
bool ReadListTable(ListTable& table, FileIdentity& identity);
// Writes the table as a new file; false when the file cannot be created (the
// records and the close stop the program on a failure).
bool CreateListTable(ListTable& table);
// Writes the table over its file; any failure stops the program.
void WriteListTable(ListTable& table);
