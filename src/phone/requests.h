// SPDX-License-Identifier: MIT
// The touch-tone requests the fund company's telephone service takes.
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
