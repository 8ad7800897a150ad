// SPDX-License-Identifier: MIT
// The touch-tone requests the fund company's telephone service takes, one row
// each in a table (requests.cpp), and which of them a list screen's key sends.
// A request takes the record or the texts it sends (the quote login sends the
// settings' own); none reads a screen's state.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "phone/modem.h"
#include "portfolio/accounts.h"
#include "portfolio/list_kinds.h"
#include "portfolio/stocks.h"

extern const char* const LetterTones[26];

std::string KeypadDigits(std::string_view text);

enum class ServiceRequest : uint8_t {
    FundPrice,
    OnePrice,
    FundBalance,
    UsaBalance,
    OneBalance,
    PurchaseInfo,
    DividendInfo,
    RedemptionInfo,
    QuoteLogin,
    Quote,
    Exchange,
    BankPurchase,
    OtherFund,
    ConfirmTransfer,
    DeclineTransfer,
    CancelTransfer,
};

// What a request is about: the account or the stock item it asks after, or
// what the transfer screen gathered. Each request reads the parts it needs.
struct RequestSubject {
    const FundAccount* Account = nullptr;
    const StockItem* Stock = nullptr;
    std::string_view Quantity;     // an exchange's shares or a purchase's amount, as typed
    std::string_view FundNumber;   // the fund and account that receive an exchange
    std::string_view AccountNumber;
};

RequestSubject AboutAccount(const FundAccount& account, std::string_view quantity = {});
RequestSubject AboutItem(const StockItem& item);

void SendRequest(ServiceRequest request, const RequestSubject& subject = {});

// What a request key of a list screen came to.
enum class KeyRequestResult : uint8_t {
    Sent,
    Nothing,   // the key sends nothing for the item
    Refused,   // the item's service has no such request: the screen beeps
};

// The request the key sends on that list for its current item: for an account,
// the service its fund number names decides (a whole number, "USA", "ONE").
KeyRequestResult SendKeyRequest(int key, ListKind list, const RequestSubject& item);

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
