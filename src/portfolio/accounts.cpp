#include "portfolio/accounts.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "settings/settings.h"

FundAccount Accounts[TableSlots + 1];
int AccountCount = 0;

namespace {

constexpr int AccountRecordSize = sizeof(FundAccount);

// The list ends before the first slot marked "END"; without one all 80 are in use.
int CountBeforeEndMarker() {
    for (int slot = 1; slot <= TableSlots; ++slot) {
        if (IsAccountEndMarker(Accounts[slot])) return slot - 1;
    }
    return TableSlots;
}

}  // namespace

void CountAccounts() { AccountCount = CountBeforeEndMarker(); }

std::string AccountFilePath() { return Text(Settings.AccountFileName) + ".ACT"; }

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
    DosFile file;
    if (OpenFile(file, AccountFilePath(), AccountRecordSize, ReportFailure) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) ReadRecord(file, &Accounts[slot], StopOnFailure);
    AccountCount = CountBeforeEndMarker();
    OpenFile(file, AccountFilePath(), AccountRecordSize, StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

bool CreateAccountFile() {
    DosFile file;
    if (CreateFile(file, AccountFilePath(), AccountRecordSize, ReportFailure, true) != 0) return false;
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Accounts[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
    return true;
}

void SaveAccounts() {
    DosFile file;
    CreateFile(file, AccountFilePath(), AccountRecordSize, StopOnFailure, true);
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Accounts[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
}
