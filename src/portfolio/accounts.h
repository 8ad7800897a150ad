// SPDX-License-Identifier: MIT
// The fund accounts: a fixed table of 80 slots and the account file that stores
// it whole (AccountFileName + ".ACT", 80 records of 68 bytes).
#pragma once
#include "core/pstring.h"
#include "core/real48.h"
#include "portfolio/list_slots.h"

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

// Reading, writing and blanking go by the account list's description
// (portfolio/list_table.h); portfolio/list_records.h gives an account of its table.
