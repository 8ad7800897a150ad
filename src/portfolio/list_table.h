// SPDX-License-Identifier: MIT
// A list in memory: the table of its records, its count, the file it belongs
// to and its life since that file was read or saved, all in one record that
// the program's state owns (PortfolioLists) and hands to whatever reads or
// changes the list. Every function here reads the list's description for
// what its fields are; none knows which list it is given.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/real48.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "portfolio/history.h"
#include "portfolio/list_kinds.h"

// How far the table's unsaved edits have reached the list's .save.
struct EditsOnDisk {
    std::string Seen;       // the table as the last look found it
    long DueMs = -1;        // when its changes since are to be on disk; -1: none waiting
    bool OwnSave = false;   // the .save is this run's (written or restored by it)
};

// What the program knows of a list's file since it last read or saved it.
struct ListLife {
    bool Read = false;   // the table came from the list's file (or went there)
    FileIdentity Identity;
    std::string Bytes;   // the file's records as read or saved
    EditsOnDisk Disk;
};

struct ListTable {
    const ListDescription* Description;
    std::vector<char> Records;   // slots 0 to RecordCount, one after the other (slot 0 is not used)
    int Count = 0;               // the items before the end marker
    // The file on disk: the settings' name and the extension, named when the
    // list is read or first saved. A name of the settings record that is no
    // DOS name is no file: empty, so nothing is read or written under it.
    std::string File;
    bool FileNamed = false;
    ListLife Life;
    HistoryKnown KnownHistory;   // the history beside the file, as the last save left it
};

// A table of the list described, every slot zero and no file named yet.
ListTable MakeListTable(const ListDescription& list);

// The program's lists, owned by its state for the whole run.
struct PortfolioLists {
    ListTable Accounts = MakeListTable(Describe(ListKind::Accounts));
    ListTable Stocks = MakeListTable(Describe(ListKind::Stocks));
};

ListTable& TableOf(PortfolioLists& lists, ListKind kind);

// The list's file as the settings name it now (named anew: a read takes the
// name the settings give at the time).
std::string ListFileNamed(const ListTable& table);
// The list's file: named once, when the list is read or first saved.
const std::string& ListFile(ListTable& table);

char* RecordOf(ListTable& table, int slot);
const char* RecordOf(const ListTable& table, int slot);
// Slots 1 to RecordCount as the file holds them.
std::string_view TableBytes(const ListTable& table);
size_t TableSize(const ListDescription& list);

bool IsEndMarker(const ListTable& table, int slot);
void CountList(ListTable& table);   // counts the list anew from the table
// The sum of quantity times unit price over the list's items: a stored worth
// that differs from it is not summed.
Real48 ListTotal(const ListTable& table);
void BlankRecord(ListTable& table, int slot);
void ClearListTable(ListTable& table);   // slots 1 to RecordCount blank
void CopyRecord(ListTable& table, int to, int from);
void SwapRecords(ListTable& table, int first, int second);
// Worth = quantity times unit price, the price dated Today where the list dates it.
void Revalue(ListTable& table, int slot);
// Unit price = worth over quantity; kept without a quantity.
void Reprice(ListTable& table, int slot);

// The field's text as the screens and the report show it (a secret as
// asterisks, a number in its columns, a date as DateText writes it).
std::string FieldText(const ListTable& table, int slot, const ListField& field);

// The parts of a field, by its form.
std::string FieldString(const ListTable& table, int slot, const ListField& field);   // Text, Secret
void SetFieldString(ListTable& table, int slot, const ListField& field, std::string_view text);
Real48 FieldNumber(const ListTable& table, int slot, const ListField& field);
void SetFieldNumber(ListTable& table, int slot, const ListField& field, Real48 number);
uint8_t FieldOption(const ListTable& table, int slot, const ListField& field);
void SetFieldOption(ListTable& table, int slot, const ListField& field, uint8_t option);
DosDate FieldDate(const ListTable& table, int slot, const ListField& field);
void SetFieldDate(ListTable& table, int slot, const ListField& field, DosDate date);
// The number of the field of that role.
Real48 RoleNumber(const ListTable& table, int slot, FieldRole role);
