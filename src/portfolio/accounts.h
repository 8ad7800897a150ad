// The fund accounts: a fixed table of 80 slots and the account file that stores
// it whole (AccountFileName + ".ACT", 80 records of 68 bytes).
#pragma once
#include "portfolio/pstring.h"
#include "portfolio/real48.h"

constexpr int TableSlots = 80;

#pragma pack(push, 1)
struct FundAccount {
    PString<3> FundNumber;      // "END" marks an empty slot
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
void LoadAccounts();
void CreateAccountFile();
void SaveAccounts();
bool IsAccountEndMarker(const FundAccount& account);   // FundNumber exactly "END"

// A list file that cannot be created: says so, waits for a key, ends with code 0.
[[noreturn]] void EndForUnwritableFile();
