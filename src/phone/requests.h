// SPDX-License-Identifier: MIT
// The touch-tone requests the fund company's telephone service takes. Each
// takes the record or the texts it sends (the quote login sends the settings'
// own); none reads a screen's state.
#pragma once
#include <string>
#include <string_view>
#include "phone/modem.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

extern const char* const LetterTones[26];

std::string KeypadDigits(std::string_view text);

void FundPriceRequest(const FundAccount& account);
void OnePriceRequest(const FundAccount& account);
void FundBalanceRequest(const FundAccount& account);
void UsaBalanceRequest(const FundAccount& account);
void OneBalanceRequest(const FundAccount& account);
void PurchaseInfoRequest();
void DividendInfoRequest();
void RedemptionInfoRequest();
void QuoteLogin();
void QuoteRequest(const StockItem& item);

// The exchange call of the transfer screen: the answers to the service's
// questions, each sent when the user presses the key its prompt names.

// What the service is sent in place of an account number for a NEW account.
constexpr char NewAccountNumber[] = "6*";

// Begin an exchange out of the account: its fund and account numbers, the
// shares as typed ("00" for all) and its security code.
void ExchangeRequest(const FundAccount& from, std::string_view shares);
// Begin a purchase paid from the bank into the account, the amount as typed.
void BankPurchaseRequest(const FundAccount& to, std::string_view amount);
// The fund and account that receive the exchange (NewAccountNumber for a NEW one).
void OtherFundRequest(std::string_view fundNumber, std::string_view accountNumber);
void ConfirmTransferRequest();   // yes, when the service asks to confirm
void DeclineTransferRequest();   // no, when the service asks to confirm
void CancelTransferRequest();    // before the service asks to confirm
