// SPDX-License-Identifier: MIT
#include <functional>
#include <string>
#include <vector>

#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "phone_test.h"
#include "settings/settings.h"
#include "support/screen_test.h"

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

// The braces zero the fields not assigned here, so a request cannot pick up leftover data from the
// stack.
FundAccount Account(const char* fund, const char* number, const char* code) {
    FundAccount a{};
    Assign(a.FundNumber, fund);
    Assign(a.AccountNumber, number);
    Assign(a.SecurityCode, code);
    return a;
}

// The tests below use kind 0 for a quote in the mode that *40* selects and kind 1 for the one that
// *41* selects.
StockItem Item(uint8_t kind, const char* symbol) {
    StockItem s{};
    s.Kind = kind;
    Assign(s.Symbol, symbol);
    return s;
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
    const FundAccount fund = Account("012", "7305516", "4321");
    const FundAccount hyphened = Account("012", "123-45", "4321");
    const FundAccount special = Account("USA", "X57-680", "88");
    struct Case {
        const char* What;
        std::function<void()> Request;
        std::string Text;
    } cases[] = {
        {"fund price", [&] { FundPriceRequest(fund); }, "*1*012*7305516*4321#"},
        {"fund balance", [&] { FundBalanceRequest(fund); }, "*2*012*7305516*4321#"},
        {"fund price keeps the hyphen", [&] { FundPriceRequest(hyphened); }, "*1*012*123-45*4321#"},
        {"USA balance", [&] { UsaBalanceRequest(special); }, "*3*957680*88#"},
        {"ONE price", [&] { OnePriceRequest(special); }, "*1*00*957680*88#"},
        {"ONE balance", [&] { OneBalanceRequest(special); }, "*2*00*957680*88#"},
        {"purchase info", [] { PurchaseInfoRequest(); }, "*22#"},
        {"dividend info", [] { DividendInfoRequest(); }, "*23#"},
        {"redemption info", [] { RedemptionInfoRequest(); }, "*28#"},
        {"quote login",
         [] {
             // A and B both become 2, the hyphen and the q are dropped and 12 stays, which gives
             // the 2212 in the expected line.
             Assign(Settings.QuoteAccountNumber, "AB-12q");
             Assign(Settings.QuoteSecurityCode, "7316");
             QuoteLogin();
         },
         "*40*2212*7316#"},
        {"stock quote", [] { QuoteRequest(Item(0, "IBM")); }, "432261#"},
        {"lower-case symbol", [] { QuoteRequest(Item(0, "ibm")); }, "432261#"},
        {"symbol with a dot", [] { QuoteRequest(Item(0, "BRK.A")); }, "22725221#"},
        {"Q and Z have codes", [] { QuoteRequest(Item(0, "QZ")); }, "7799#"},
        {"empty symbol", [] { QuoteRequest(Item(0, "")); }, "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Starting from the stock mode keeps a mode code out of the quote lines, whatever an
        // earlier case left behind.
        OptionQuoteMode = false;
        c.Request();
        ExpectDialled(c.Text);
    }
    EXPECT_EQ(Modem.ReadQuiet(), "");
}

// The steps form one session and depend on their order, because OptionQuoteMode carries over from
// each to the next. A quote of the other kind puts *41* or *40* in front and flips the flag; a
// repeat of the same kind sends the symbol alone. The login also begins with *40* but leaves the
// flag as it is. Hanging up clears it, so the last step has to send *41* again.
TEST_F(RequestTest, QuoteModeCodeGoesOutOnlyWhenTheKindChanges) {
    struct Step {
        std::function<void()> Act;
        std::string Sent;
        bool OptionModeAfter;
    } steps[] = {
        {[] { QuoteRequest(Item(0, "IBM")); }, Dialled("432261#"), false},
        {[] { QuoteRequest(Item(1, "IBM")); }, Dialled("*41*432261#"), true},
        {[] { QuoteRequest(Item(1, "")); }, Dialled("#"), true},
        {[] { QuoteLogin(); }, Dialled("*40*" + KeypadDigits(Text(Settings.QuoteAccountNumber)) + "*7316#"), true},
        {[] { QuoteRequest(Item(1, "IBM")); }, Dialled("432261#"), true},
        {[] { QuoteRequest(Item(0, "T")); }, Dialled("*40*81#"), false},
        {[] { QuoteRequest(Item(1, "IBM")); }, Dialled("*41*432261#"), true},
        {[] { HangUp(); }, "ATH0;\r", false},
        {[] { DialService(); }, Dialled(Text(Settings.PhoneNumber)), false},
        {[] { QuoteRequest(Item(1, "")); }, Dialled("*41*#"), true},
    };
    int number = 0;
    for (const Step& s : steps) {
        // The steps have no names, so the trace gives their number, counted from 1.
        SCOPED_TRACE(++number);
        s.Act();
        EXPECT_EQ(Modem.Read(s.Sent.size()), s.Sent);
        EXPECT_EQ(OptionQuoteMode, s.OptionModeAfter);
    }
}

}   // namespace
