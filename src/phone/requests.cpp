// SPDX-License-Identifier: MIT
#include "phone/requests.h"

#include <iterator>
#include <string>

#include "core/typed_number.h"
#include "phone/modem.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"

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

// The quote service: its login puts it in stock quotes; a request in the other
// mode's kind switches it first. By the item's kind, 0 stock, 1 option.
constexpr char StockQuotes[] = "*40*";
constexpr const char* QuoteModeCodes[] = {StockQuotes, "*41*"};

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// --- the parts between a request's code and its closing "#" ---

std::string NoPart(const RequestSubject&) { return ""; }

// Fund number and account number, as stored.
std::string StoredNumbers(const RequestSubject& s) {
    return Text(s.Account->FundNumber) + "*" + Text(s.Account->AccountNumber);
}

// A special account's number as keypad digits.
std::string KeypadNumber(const RequestSubject& s) { return KeypadDigits(Text(s.Account->AccountNumber)); }

// The account's numbers and the quantity typed, as the exchange call sends them.
std::string NumbersAndQuantity(const RequestSubject& s) { return StoredNumbers(s) + "*" + std::string(s.Quantity); }

std::string QuoteAccountNumber(const RequestSubject&) { return KeypadDigits(Text(Settings.QuoteAccountNumber)); }

// The fund and account that receive an exchange, as typed.
std::string ReceivingNumbers(const RequestSubject& s) {
    return std::string(s.FundNumber) + "*" + std::string(s.AccountNumber);
}

// The mode code where the item's kind is not the service's mode, then the
// letter tones of its symbol; other characters are not sent.
std::string SymbolTones(const RequestSubject& s) {
    const StockItem& item = *s.Stock;
    std::string text;
    if (item.Kind <= 1 && SwitchQuoteMode(item.Kind == 1)) text = QuoteModeCodes[item.Kind];
    for (char c : Text(item.Symbol)) {
        char up = UpperAscii(c);
        if (IsLetter(up)) text += LetterTones[up - 'A'];
    }
    return text;
}

// --- the security code that ends a request before its "#" ---

std::string AccountCode(const RequestSubject& s) { return Text(s.Account->SecurityCode); }

std::string QuoteCode(const RequestSubject&) { return Text(Settings.QuoteSecurityCode); }

// A request: its code, the part formed from what it is about, and the
// security code that follows after a "*", which the echo masks (null: the
// request carries none). Every request ends in "#".
struct RequestForm {
    ServiceRequest Request;
    const char* Code;
    std::string (*Part)(const RequestSubject& subject);
    std::string (*SecurityCode)(const RequestSubject& subject);
};

constexpr RequestForm RequestForms[] = {
    // An account's price and balance, by its service: numbered, USA, ONE.
    {ServiceRequest::FundPrice, "*1*", StoredNumbers, AccountCode},
    {ServiceRequest::OnePrice, "*1*00*", KeypadNumber, AccountCode},
    {ServiceRequest::FundBalance, "*2*", StoredNumbers, AccountCode},
    {ServiceRequest::UsaBalance, "*3*", KeypadNumber, AccountCode},
    {ServiceRequest::OneBalance, "*2*00*", KeypadNumber, AccountCode},
    // The information that follows a balance.
    {ServiceRequest::PurchaseInfo, "*22", NoPart, nullptr},
    {ServiceRequest::DividendInfo, "*23", NoPart, nullptr},
    {ServiceRequest::RedemptionInfo, "*28", NoPart, nullptr},
    // The quote service.
    {ServiceRequest::QuoteLogin, StockQuotes, QuoteAccountNumber, QuoteCode},
    {ServiceRequest::Quote, "", SymbolTones, nullptr},
    // The exchange call: its opening, the receiving account, the answer to the question.
    {ServiceRequest::Exchange, "*4*", NumbersAndQuantity, AccountCode},
    {ServiceRequest::BankPurchase, "*5*", NumbersAndQuantity, AccountCode},
    {ServiceRequest::OtherFund, "*", ReceivingNumbers, nullptr},
    {ServiceRequest::ConfirmTransfer, "1", NoPart, nullptr},
    {ServiceRequest::DeclineTransfer, "0", NoPart, nullptr},
    {ServiceRequest::CancelTransfer, "*88", NoPart, nullptr},
};

// A row for every request, in the order of ServiceRequest.
constexpr bool InRequestOrder() {
    for (size_t i = 0; i < std::size(RequestForms); ++i)
        if (static_cast<size_t>(RequestForms[i].Request) != i) return false;
    return std::size(RequestForms) == static_cast<size_t>(ServiceRequest::CancelTransfer) + 1;
}
static_assert(InRequestOrder());

const RequestForm& FormOf(ServiceRequest request) { return RequestForms[static_cast<size_t>(request)]; }

// --- which request a list screen's key sends ---

// The services an account's fund number names, in the order of KeyRequests' columns.
enum class FundService : uint8_t { Numbered, Usa, One, Unknown };
constexpr int FundServiceCount = 4;

FundService ServiceOf(const FundAccount& account) {
    std::string fund = Text(account.FundNumber);
    if (IsWholeNumber(fund)) return FundService::Numbered;
    if (fund == "USA" || fund == "usa") return FundService::Usa;
    if (fund == "ONE" || fund == "one") return FundService::One;
    return FundService::Unknown;
}

struct KeyChoice {
    KeyRequestResult Result;
    ServiceRequest Request;   // where the Result is Sent
};

constexpr KeyChoice Send(ServiceRequest request) { return {KeyRequestResult::Sent, request}; }
constexpr KeyChoice NoRequest{KeyRequestResult::Nothing, ServiceRequest::FundPrice};
constexpr KeyChoice NoSuchRequest{KeyRequestResult::Refused, ServiceRequest::FundPrice};

// The key's request on the list, by the service of the item (a stock item's
// is the quote service, whatever the column).
struct KeyRequests {
    ListKind List;
    int Key;
    KeyChoice ByService[FundServiceCount];
};

constexpr KeyRequests Everywhere(ListKind list, int key, ServiceRequest request) {
    return {list, key, {Send(request), Send(request), Send(request), Send(request)}};
}

constexpr KeyRequests KeyRequestTable[] = {
    {ListKind::Accounts,
     KeyF2,
     {Send(ServiceRequest::FundPrice), NoSuchRequest, Send(ServiceRequest::OnePrice), NoRequest}},
    {ListKind::Accounts,
     KeyF3,
     {Send(ServiceRequest::FundBalance), Send(ServiceRequest::UsaBalance), Send(ServiceRequest::OneBalance),
      NoRequest}},
    Everywhere(ListKind::Accounts, KeyF4, ServiceRequest::PurchaseInfo),
    Everywhere(ListKind::Accounts, KeyF5, ServiceRequest::DividendInfo),
    Everywhere(ListKind::Accounts, KeyF6, ServiceRequest::RedemptionInfo),
    Everywhere(ListKind::Stocks, KeyF2, ServiceRequest::QuoteLogin),
    Everywhere(ListKind::Stocks, KeyF3, ServiceRequest::Quote),
};

KeyChoice ChoiceOf(int key, ListKind list, const RequestSubject& item) {
    for (const KeyRequests& row : KeyRequestTable) {
        if (row.List != list || row.Key != key) continue;
        FundService service = item.Account ? ServiceOf(*item.Account) : FundService::Unknown;
        return row.ByService[static_cast<int>(service)];
    }
    return NoRequest;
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

RequestSubject AboutAccount(const FundAccount& account, std::string_view quantity) {
    RequestSubject subject;
    subject.Account = &account;
    subject.Quantity = quantity;
    return subject;
}

RequestSubject AboutItem(const StockItem& item) {
    RequestSubject subject;
    subject.Stock = &item;
    return subject;
}

void SendRequest(ServiceRequest request, const RequestSubject& subject) {
    const RequestForm& form = FormOf(request);
    std::string text = form.Code + form.Part(subject);
    if (!form.SecurityCode) {
        SendDialCommand(text + "#");
        return;
    }
    std::string code = form.SecurityCode(subject);
    SendDialCommandWithCode(text + "*" + code + "#", code.size());
}

KeyRequestResult SendKeyRequest(int key, ListKind list, const RequestSubject& item) {
    KeyChoice choice = ChoiceOf(key, list, item);
    if (choice.Result == KeyRequestResult::Sent) SendRequest(choice.Request, item);
    return choice.Result;
}

void ExchangeRequest(const FundAccount& from, std::string_view shares) {
    SendRequest(ServiceRequest::Exchange, AboutAccount(from, shares));
}

void BankPurchaseRequest(const FundAccount& to, std::string_view amount) {
    SendRequest(ServiceRequest::BankPurchase, AboutAccount(to, amount));
}

void OtherFundRequest(std::string_view fundNumber, std::string_view accountNumber) {
    RequestSubject receiving;
    receiving.FundNumber = fundNumber;
    receiving.AccountNumber = accountNumber;
    SendRequest(ServiceRequest::OtherFund, receiving);
}

void ConfirmTransferRequest() { SendRequest(ServiceRequest::ConfirmTransfer); }

void DeclineTransferRequest() { SendRequest(ServiceRequest::DeclineTransfer); }

void CancelTransferRequest() { SendRequest(ServiceRequest::CancelTransfer); }
