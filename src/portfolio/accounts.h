// SPDX-License-Identifier: MIT
// The fund accounts: a fixed table of 80 slots and the account file that stores
// it whole (AccountFileName + ".ACT", 80 records of 68 bytes).
#pragma once
#include <string>
#include "core/pstring.h"
#include "core/real48.h"
#include "portfolio/table_file.h"

#pragma pack(push, 1)
struct FundAccount {
    PString<3> FundNumber;   // "END" marks an empty slot
    PString<23> Description;
    PString<10> AccountNumber;
    PString<4> SecurityCode;
    Real48 Shares;
    Real48 Price;
    Real48 Yield;
    Real48 Value;
};
#pragma pack(pop)
static_assert(sizeof(FundAccount) == 68);

// Slots are numbered 1 to 80; slot 0 is not used.
extern FundAccount Accounts[TableSlots + 1];
extern int AccountCount;

void BlankAccount(int slot);
void ClearAccounts();
// Counts the list anew from the table (slots before the end marker).
void CountAccounts();
// Reads all 80 slots of the account file and counts the list; false when the
// file cannot be opened (the caller decides whether to create it).
bool ReadAccountFile();
// Writes the table as a new account file; false when the file cannot be created.
bool CreateAccountFile();
void SaveAccounts();   // then the history beside the file takes what changed
std::string AccountFilePath();                         // AccountFileName on disk + ".ACT"; empty for no DOS name
bool IsAccountEndMarker(const FundAccount& account);   // FundNumber exactly "END"
