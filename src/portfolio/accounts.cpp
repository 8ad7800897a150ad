// SPDX-License-Identifier: MIT
#include "portfolio/accounts.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "settings/settings.h"

FundAccount Accounts[TableSlots + 1];
int AccountCount = 0;

// A name of the settings record that is no DOS name is no file: nothing is
// read or written under it, and the user is asked as for a missing file.
std::string AccountFilePath() {
    std::string name = DosNameOnDisk(Text(Settings.AccountFileName));
    return name.empty() ? name : name + ".ACT";
}

void CountAccounts() { AccountCount = CountBeforeEndMarker(Accounts, IsAccountEndMarker); }

void BlankAccount(int slot) {
    FundAccount& account = Accounts[slot];
    std::memset(&account, 0, sizeof account);
    Assign(account.FundNumber, "END");
    Assign(account.Description, "New Account            ");
    Assign(account.AccountNumber, "0000000000");
    Assign(account.SecurityCode, "4952");
}

void ClearAccounts() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankAccount(slot);
}

bool IsAccountEndMarker(const FundAccount& account) { return Text(account.FundNumber) == "END"; }

bool ReadAccountFile() {
    AccountCount = 0;
    if (!ReadTableFile(AccountFilePath(), Accounts)) return false;
    CountAccounts();
    return true;
}

// The account file holds security codes: readable by its owner alone.
bool CreateAccountFile() { return WriteTableFile(AccountFilePath(), Accounts, ReportFailure, true); }

// SaveAccounts is in list_saves.cpp, with the history it keeps.
