// SPDX-License-Identifier: MIT
#include "support/record_files.h"
#include "support/test_lists.h"

#include "settings/settings.h"
#include "core/date.h"
#include "portfolio/table_file.h"

std::string DefaultSettingsBytes() {
    SetDefaultSettings();
    return BytesOf(Settings);
}

std::string BlankStockFileBytes() {
    ClearListTable(Lists.Stocks);
    return std::string(TableBytes(Lists.Stocks));
}

void PutAccount(int slot, const char* fund, const char* description, const char* number, const char* code) {
    FundAccount& a = AccountAt(Lists.Accounts, slot);
    Assign(a.FundNumber, fund);
    Assign(a.Description, description);
    Assign(a.AccountNumber, number);
    Assign(a.SecurityCode, code);
}

std::string AccountFileBytes(std::initializer_list<HeldAccount> rows) {
    ClearListTable(Lists.Accounts);
    int slot = 0;
    for (const HeldAccount& row : rows) {
        PutAccount(++slot, row.Fund, row.Description, row.Number, row.Code);
        FundAccount& a = AccountAt(Lists.Accounts, slot);
        a.Shares = Real48FromDouble(row.Shares);
        a.Price = Real48FromDouble(row.Price);
        a.Value = a.Shares * a.Price;
    }
    return std::string(TableBytes(Lists.Accounts));
}

std::vector<E2eFile> FilesOfTheTables() {
    return {{"kv53.cnf", BytesOf(Settings)},
            {"MAIN.ACT", std::string(TableBytes(Lists.Accounts))},
            {"STOCKS.STK", std::string(TableBytes(Lists.Stocks))},
            NamesFile()};
}

void PutOneAccountUser() {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    Assign(AccountAt(Lists.Accounts, 1).FundNumber, "315");
    Assign(AccountAt(Lists.Accounts, 1).Description, "Growth Fund");
}

std::vector<E2eFile> ReturningUserFiles() {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    return FilesOfTheTables();
}

std::string PStringBytes(std::string_view text, size_t maximum) {
    // The text must fit the maximum: "AB" with a maximum of 4 gives 2, A, B, 0, 0, five bytes in
    // all.
    std::string bytes(1, static_cast<char>(text.size()));
    bytes += text;
    bytes.resize(maximum + 1, '\0');
    return bytes;
}
