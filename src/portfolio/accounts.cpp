// SPDX-License-Identifier: MIT
#include "portfolio/accounts.h"

// Holds the account table and recomputes one account's value or price in place, leaving the price
// alone when shares are zero.
FundAccount Accounts[TableSlots + 1];
int AccountCount = 0;

void RevalueAccount(int slot) {
    FundAccount& account = Accounts[slot];
    account.Value = account.Shares * account.Price;
}

void PriceFromValue(int slot) {
    FundAccount& account = Accounts[slot];
    if (!IsZero(account.Shares)) account.Price = account.Value / account.Shares;
}
