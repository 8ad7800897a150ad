// SPDX-License-Identifier: MIT
// Every touch-tone request that carries a security code echoes it on row 2 as
// asterisks, one for each character, also when the line is cut at its limit of
// 36 characters.
// (No port is open here: the echo is written all the same.)
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "phone/modem.h"
#include "phone/requests.h"
#include "settings/settings.h"
#include "support/phone_fixture.h"
#include "support/screen_test.h"

namespace {

TEST(CodeEcho, RequestsWithASecurityCodeEchoItAsAsterisks) {
    struct Case {
        const char* Name;
        ServiceRequest Request;
        FundAccount Account;
        std::string_view Quantity;
        std::string Echo;
    } cases[] = {
        {"fund price", ServiceRequest::FundPrice, RequestAccount("012", "7305516", "8642"), "",
         "ATDT*1*012*7305516*****#;"},
        {"one price", ServiceRequest::OnePrice, RequestAccount("ONE", "AB1", "86"), "", "ATDT*1*00*221***#;"},
        {"fund balance", ServiceRequest::FundBalance, RequestAccount("315", "X57-680", "8"), "",
         "ATDT*2*315*X57-680**#;"},
        {"usa balance", ServiceRequest::UsaBalance, RequestAccount("USA", "X57-680", "8642"), "",
         "ATDT*3*957680*****#;"},
        {"one balance", ServiceRequest::OneBalance, RequestAccount("ONE", "AB1", "8642"), "", "ATDT*2*00*221*****#;"},
        {"quote login", ServiceRequest::QuoteLogin, {}, "", "ATDT*40*2212*****#;"},
        {"empty code", ServiceRequest::FundBalance, RequestAccount("315", "1", ""), "", "ATDT*2*315*1*#;"},
        {"exchange", ServiceRequest::Exchange, RequestAccount("012", "7305516", "8642"), "00",
         "ATDT*4*012*7305516*00*****#;"},
        {"bank purchase", ServiceRequest::BankPurchase, RequestAccount("315", "X57-680", "86"), "1,000.00",
         "ATDT*5*315*X57-680*1,000.00***#;"},
    };
    for (const Case& c : cases) {
        ResetHeadlessScreen();
        SetDefaultSettings();
        Assign(Settings.QuoteAccountNumber, "AB-12q");
        Assign(Settings.QuoteSecurityCode, "8642");
        SendRequest(c.Request, AboutAccount(c.Account, c.Quantity));
        EXPECT_EQ(Row(2), c.Echo) << c.Name;
    }
}

TEST(CodeEcho, ACodeTooLongForTheLineIsMaskedAsFarAsItIsSent) {
    ResetHeadlessScreen();
    SetDefaultSettings();
    // 4 + 30 characters before the code: two of its four fit in the 36.
    SendDialCommandWithCode(std::string(30, '1') + "8642#", 4);
    EXPECT_EQ(Row(2), "ATDT" + std::string(30, '1') + "**");
}

}   // namespace
