// SPDX-License-Identifier: MIT
#include "phone/requests.h"

#include <string>

#include "phone/modem.h"
#include "settings/settings.h"

// The telephone key of each letter, then the letter's place on it; Q and Z,
// missing from the key pad, have codes of their own.
const char* const LetterTones[26] = {
    "21", "22", "23", "31", "32", "33", "41", "42", "43", "51", "52", "53", "61",
    "62", "63", "71", "77", "72", "73", "81", "82", "83", "91", "92", "93", "99",
};

namespace {

// The key of each letter A to Z; '-' where the key pad has none (Q, Z).
constexpr char LetterKeys[] = "2223334445556667-77888999-";
constexpr size_t KeypadTextLimit = 80;

constexpr char StockQuoteMode[] = "*40*";
constexpr char OptionQuoteModeCode[] = "*41*";

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Fund number, account number and security code, as stored.
std::string AccountPart(const FundAccount& account) {
    return Text(account.FundNumber) + "*" + Text(account.AccountNumber) + "*" + Text(account.SecurityCode) + "#";
}

// The account's numbers, a typed quantity and its security code, as the
// exchange call sends them.
std::string TransferPart(const FundAccount& account, std::string_view quantity) {
    return Text(account.FundNumber) + "*" + Text(account.AccountNumber) + "*" + std::string(quantity) + "*" +
           Text(account.SecurityCode) + "#";
}

size_t CodeLength(const FundAccount& account) { return Text(account.SecurityCode).size(); }

// A special account: its number as keypad digits, then the security code.
std::string KeypadAccountPart(const FundAccount& account) {
    return KeypadDigits(Text(account.AccountNumber)) + "*" + Text(account.SecurityCode) + "#";
}

}   // namespace

std::string KeypadDigits(std::string_view text) {
    std::string digits;
    for (char c : text.substr(0, KeypadTextLimit)) {
        char up = UpperAscii(c);
        if (c >= '0' && c <= '9')
            digits += c;
        else if (IsLetter(up) && LetterKeys[up - 'A'] != '-')
            digits += LetterKeys[up - 'A'];
    }
    return digits;
}

void FundPriceRequest(const FundAccount& account) {
    SendDialCommandWithCode("*1*" + AccountPart(account), CodeLength(account));
}

void OnePriceRequest(const FundAccount& account) {
    SendDialCommandWithCode("*1*00*" + KeypadAccountPart(account), CodeLength(account));
}

void FundBalanceRequest(const FundAccount& account) {
    SendDialCommandWithCode("*2*" + AccountPart(account), CodeLength(account));
}

void UsaBalanceRequest(const FundAccount& account) {
    SendDialCommandWithCode("*3*" + KeypadAccountPart(account), CodeLength(account));
}

void OneBalanceRequest(const FundAccount& account) {
    SendDialCommandWithCode("*2*00*" + KeypadAccountPart(account), CodeLength(account));
}

void PurchaseInfoRequest() { SendDialCommand("*22#"); }

void DividendInfoRequest() { SendDialCommand("*23#"); }

void RedemptionInfoRequest() { SendDialCommand("*28#"); }

void QuoteLogin() {
    SendDialCommandWithCode(
        "*40*" + KeypadDigits(Text(Settings.QuoteAccountNumber)) + "*" + Text(Settings.QuoteSecurityCode) + "#",
        Text(Settings.QuoteSecurityCode).size());
}

void QuoteRequest(const StockItem& item) {
    std::string text;
    if (item.Kind == 0 && OptionQuoteMode) {
        OptionQuoteMode = false;
        text = StockQuoteMode;
    }
    if (item.Kind == 1 && !OptionQuoteMode) {
        OptionQuoteMode = true;
        text = OptionQuoteModeCode;
    }
    for (char c : Text(item.Symbol)) {
        char up = UpperAscii(c);
        if (IsLetter(up)) text += LetterTones[up - 'A'];
    }
    SendDialCommand(text + "#");
}

void ExchangeRequest(const FundAccount& from, std::string_view shares) {
    SendDialCommandWithCode("*4*" + TransferPart(from, shares), CodeLength(from));
}

void BankPurchaseRequest(const FundAccount& to, std::string_view amount) {
    SendDialCommandWithCode("*5*" + TransferPart(to, amount), CodeLength(to));
}

void OtherFundRequest(std::string_view fundNumber, std::string_view accountNumber) {
    std::string text = "*";
    text.append(fundNumber).append("*").append(accountNumber).append("#");
    SendDialCommand(text);
}

void ConfirmTransferRequest() { SendDialCommand("1#"); }

void DeclineTransferRequest() { SendDialCommand("0#"); }

void CancelTransferRequest() { SendDialCommand("*88#"); }
