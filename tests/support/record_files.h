// SPDX-License-Identifier: MIT
// The program's record files as bytes, made from records in memory: for tests
// that place files in a working folder or compare what the program saved.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "support/e2e.h"
#include "core/date.h"

// A text field as its file holds it, written out by hand: the length byte,
// the text, zeros up to the field's maximum.
std::string PStringBytes(std::string_view text, size_t maximum);

// A record as it stands in its file.
template <typename Record>
std::string BytesOf(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Sets Settings to the defaults and gives their file.
std::string DefaultSettingsBytes();
// Blanks the stock table (each item dated Today) and gives its file.
std::string BlankStockFileBytes();

// The text fields of an account; its numbers are left as they are.
void PutAccount(int slot, const char* fund, const char* description, const char* number, const char* code);

// An account holding shares at a price; its value is their product.
struct HeldAccount {
    const char* Fund;
    const char* Description;
    const char* Number;
    const char* Code;
    double Shares;
    double Price;
};
// Blanks the accounts, puts the rows in slots 1, 2, ... and gives the file;
// the table keeps the rows, so a test can change them into what it expects.
std::string AccountFileBytes(std::initializer_list<HeldAccount> rows);

// The tables in memory as a working folder's files: the settings, the account
// and the stock file, and the fund names.
std::vector<E2eFile> FilesOfTheTables();

// A user with one account, 315 "Growth Fund", and no stock, in memory: the
// default settings, Today 21 December 2026. A test adds what its story needs.
void PutOneAccountUser();

// A returning user's folder: default settings, a blank account file, a blank
// stock file dated 21 December 2026 (Today is set to it), the fund names.
std::vector<E2eFile> ReturningUserFiles();
