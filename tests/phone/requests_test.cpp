// SPDX-License-Identifier: MIT
#include <functional>
#include <string>
#include <vector>

#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "phone_test.h"
#include "settings/settings.h"
#include "support/phone_fixture.h"
#include "support/screen_test.h"
#include "ui/screen_kit.h"

namespace {

// Lower case counts as upper case, and a letter gives the bare digit of its key: X57-680 becomes
// 957680, with the hyphen dropped. Q and Z are dropped too, and the result stops at 80 digits.
TEST(KeypadDigits, LettersBecomeTheirKeyDigitsOthersAreDropped) {
    struct Case {
        std::string Text, Digits;
    } cases[] = {
        {"X57-680", "957680"},
        {"QZ7", "7"},
        {"qz", ""},
        {"abc def", "222333"},
        {"GHI/JKL/MNO", "444555666"},
        {"PRS TUV WXY", "777888999"},
        {"0123456789", "0123456789"},
        {"", ""},
        {std::string(85, '5'), std::string(80, '5')},
    };
    for (const Case& c : cases) EXPECT_EQ(KeypadDigits(c.Text), c.Digits) << c.Text;
}

// The full line as the modem gets it with the tone prefix. It holds for texts of up to 30
// characters; beyond that the limit of 36 starts to cut the end.
std::string Dialled(const std::string& text) { return "ATDT" + text + ";\r"; }

class RequestTest : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        // The port is opened directly and not through StartModem, so no initialisation line comes
        // before the bytes of the first request.
        ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    }
    // Takes exactly the expected number of bytes; any surplus stays in the pty and upsets the next
    // case or the final quiet check.
    void ExpectDialled(const std::string& text) { EXPECT_EQ(Modem.Read(Dialled(text).size()), Dialled(text)); }
};

TEST_F(RequestTest, EachRequestSendsExactlyItsText) {
    const FundAccount fund = RequestAccount("012", "7305516", "4321");
    const FundAccount hyphened = RequestAccount("012", "123-45", "4321");
    const FundAccount special = RequestAccount("USA", "X57-680", "88");
    const StockItem ibm = RequestItem(0, "IBM"), lower = RequestItem(0, "ibm"), dotted = RequestItem(0, "BRK.A"),
                    qz = RequestItem(0, "QZ"), empty = RequestItem(0, "");
    RequestSubject receiving;
    receiving.FundNumber = "315";
    receiving.AccountNumber = NewAccountNumber;
    Assign(Settings.QuoteAccountNumber, "AB-12q");
    Assign(Settings.QuoteSecurityCode, "7316");
    struct Case {
        const char* What;
        ServiceRequest Request;
        RequestSubject Subject;
        std::string Text;
    } cases[] = {
        {"fund price", ServiceRequest::FundPrice, AboutAccount(fund), "*1*012*7305516*4321#"},
        {"fund balance", ServiceRequest::FundBalance, AboutAccount(fund), "*2*012*7305516*4321#"},
        {"fund price keeps the hyphen", ServiceRequest::FundPrice, AboutAccount(hyphened), "*1*012*123-45*4321#"},
        {"USA balance", ServiceRequest::UsaBalance, AboutAccount(special), "*3*957680*88#"},
        {"ONE price", ServiceRequest::OnePrice, AboutAccount(special), "*1*00*957680*88#"},
        {"ONE balance", ServiceRequest::OneBalance, AboutAccount(special), "*2*00*957680*88#"},
        {"purchase info", ServiceRequest::PurchaseInfo, {}, "*22#"},
        {"dividend info", ServiceRequest::DividendInfo, {}, "*23#"},
        {"redemption info", ServiceRequest::RedemptionInfo, {}, "*28#"},
        {"quote login", ServiceRequest::QuoteLogin, {}, "*40*2212*7316#"},
        {"stock quote", ServiceRequest::Quote, AboutItem(ibm), "432261#"},
        {"lower-case symbol", ServiceRequest::Quote, AboutItem(lower), "432261#"},
        {"symbol with a dot", ServiceRequest::Quote, AboutItem(dotted), "22725221#"},
        {"Q and Z have codes", ServiceRequest::Quote, AboutItem(qz), "7799#"},
        {"empty symbol", ServiceRequest::Quote, AboutItem(empty), "#"},
        {"exchange", ServiceRequest::Exchange, AboutAccount(fund, "00"), "*4*012*7305516*00*4321#"},
        {"bank purchase", ServiceRequest::BankPurchase, AboutAccount(hyphened, "1,000.00"),
         "*5*012*123-45*1,000.00*4321#"},
        {"other fund", ServiceRequest::OtherFund, receiving, "*315*6*#"},
        {"confirm", ServiceRequest::ConfirmTransfer, {}, "1#"},
        {"decline", ServiceRequest::DeclineTransfer, {}, "0#"},
        {"cancel", ServiceRequest::CancelTransfer, {}, "*88#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EndCall();
        SendRequest(c.Request, c.Subject);
        ExpectDialled(c.Text);
    }
    EXPECT_EQ(Modem.ReadQuiet(), "");
}

// Which request a key sends is the phone's to say: by the list, and for an
// account by the service its fund number names.
TEST_F(RequestTest, AListKeySendsTheRequestOfTheItemsService) {
    Assign(Settings.QuoteAccountNumber, "AB-12q");
    Assign(Settings.QuoteSecurityCode, "7316");
    const StockItem option = RequestItem(1, "T");
    struct Case {
        ListKind List;
        int Key;
        const char* Fund;   // of the account the key is pressed on
        KeyRequestResult Result;
        std::string Text;   // dialled, where anything is
    } cases[] = {
        {ListKind::Accounts, KeyF2, "012", KeyRequestResult::Sent, "*1*012*X57-680*88#"},
        {ListKind::Accounts, KeyF2, " +7", KeyRequestResult::Sent, "*1* +7*X57-680*88#"},
        {ListKind::Accounts, KeyF2, "USA", KeyRequestResult::Refused, ""},
        {ListKind::Accounts, KeyF2, "one", KeyRequestResult::Sent, "*1*00*957680*88#"},
        {ListKind::Accounts, KeyF2, "Usa", KeyRequestResult::Nothing, ""},
        {ListKind::Accounts, KeyF3, "12", KeyRequestResult::Sent, "*2*12*X57-680*88#"},
        {ListKind::Accounts, KeyF3, "usa", KeyRequestResult::Sent, "*3*957680*88#"},
        {ListKind::Accounts, KeyF3, "ONE", KeyRequestResult::Sent, "*2*00*957680*88#"},
        {ListKind::Accounts, KeyF3, "1.5", KeyRequestResult::Nothing, ""},
        {ListKind::Accounts, KeyF4, "1.5", KeyRequestResult::Sent, "*22#"},
        {ListKind::Accounts, KeyF5, "USA", KeyRequestResult::Sent, "*23#"},
        {ListKind::Accounts, KeyF6, "ONE", KeyRequestResult::Sent, "*28#"},
        {ListKind::Accounts, KeyF7, "012", KeyRequestResult::Nothing, ""},
        {ListKind::Stocks, KeyF2, "", KeyRequestResult::Sent, "*40*2212*7316#"},
        {ListKind::Stocks, KeyF3, "", KeyRequestResult::Sent, "*41*81#"},
        {ListKind::Stocks, KeyF4, "", KeyRequestResult::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.List == ListKind::Stocks ? "stocks " : "accounts ") + std::to_string(c.Key) + " " +
                     c.Fund);
        EndCall();
        const FundAccount account = RequestAccount(c.Fund, "X57-680", "88");
        RequestSubject item = c.List == ListKind::Stocks ? AboutItem(option) : AboutAccount(account);
        EXPECT_EQ(SendKeyRequest(c.Key, c.List, item), c.Result);
        if (!c.Text.empty()) ExpectDialled(c.Text);
        EXPECT_EQ(Modem.ReadQuiet(), "");
    }
}

TEST_F(RequestTest, QuoteModeCodeGoesOutOnlyWhenTheKindChanges) {
    struct Step {
        std::function<void()> Act;
        std::string Sent;
        bool OptionModeAfter;
    } steps[] = {
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(0, "IBM")); }, Dialled("432261#"), false},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "IBM")); }, Dialled("*41*432261#"), true},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "")); }, Dialled("#"), true},
        {[] { SendRequest(ServiceRequest::QuoteLogin); },
         Dialled("*40*" + KeypadDigits(Text(Settings.QuoteAccountNumber)) + "*7316#"), true},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "IBM")); }, Dialled("432261#"), true},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(0, "T")); }, Dialled("*40*81#"), false},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "IBM")); }, Dialled("*41*432261#"), true},
        {[] { HangUp(); }, "ATH0;\r", false},
        {[] { DialService(); }, Dialled(Text(Settings.PhoneNumber)), false},
        {[] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "")); }, Dialled("*41*#"), true},
    };
    int number = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++number);
        s.Act();
        EXPECT_EQ(Modem.Read(s.Sent.size()), s.Sent);
        EXPECT_EQ(CallLine().OptionQuoteMode, s.OptionModeAfter);
    }
}

}   // namespace
