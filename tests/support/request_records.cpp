// SPDX-License-Identifier: MIT
#include "support/request_records.h"

FundAccount RequestAccount(const char* fund, const char* number, const char* code) {
    FundAccount account{};
    Assign(account.FundNumber, fund);
    Assign(account.AccountNumber, number);
    Assign(account.SecurityCode, code);
    return account;
}

StockItem RequestItem(uint8_t kind, const char* symbol) {
    StockItem item{};
    item.Kind = kind;
    Assign(item.Symbol, symbol);
    return item;
}

void SendRequestAbout(ServiceRequest request, const FundAccount& account) {
    SendRequest(request, AboutAccount(account));
}

void SendRequestAbout(ServiceRequest request, const StockItem& item) { SendRequest(request, AboutItem(item)); }
