// SPDX-License-Identifier: MIT
#include "portfolio/accounts.h"

#include <string>

#include "platform/files.h"
#include "portfolio/list_kinds.h"
#include "settings/settings.h"

FundAccount Accounts[TableSlots + 1];
int AccountCount = 0;

// A name of the settings record that is no DOS name is no file: nothing is
// read or written under it, and the user is asked as for a missing file.
std::string AccountFilePath() {
    std::string name = DosNameOnDisk(Text(Settings.AccountFileName));
    return name.empty() ? name : name + Describe(ListKind::Accounts).Extension;
}

void CountAccounts() { CountList(ListKind::Accounts); }

void BlankAccount(int slot) { BlankRecord(ListKind::Accounts, slot); }

void ClearAccounts() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankAccount(slot);
}

bool IsAccountEndMarker(const FundAccount& account) {
    return Text(account.FundNumber) == Describe(ListKind::Accounts).EndMarker;
}

bool ReadAccountFile() {
    AccountCount = 0;
    if (!ReadTableFile(AccountFilePath(), Accounts)) return false;
    CountAccounts();
    return true;
}

// The account file holds security codes: readable by its owner alone.
bool CreateAccountFile() {
    return WriteTableFile(AccountFilePath(), Accounts, ReportFailure, Describe(ListKind::Accounts).PrivateFile);
}

void SaveAccounts() {
    WriteTableFile(AccountFilePath(), Accounts, StopOnFailure, Describe(ListKind::Accounts).PrivateFile);
}

void RevalueAccount(int slot) {
    FundAccount& account = Accounts[slot];
    account.Value = account.Shares * account.Price;
}

void PriceFromValue(int slot) {
    FundAccount& account = Accounts[slot];
    if (!IsZero(account.Shares)) account.Price = account.Value / account.Shares;
}
