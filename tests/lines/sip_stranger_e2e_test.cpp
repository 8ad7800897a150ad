// SPDX-License-Identifier: MIT
// The SIP line among strangers, the real program in a terminal: the service
// and a stranger are baresips on the loopback, and anyone may send SIP
// requests out of any dialog. Each story runs with the user's account set to
// answer calls by itself and not, as a user may have it: the line answers
// none, hears only its own call, and keeps the keys off disk and out of
// addresses.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "sip_peer.h"
#include "sip_program.h"
#include "support/e2e.h"

namespace {

constexpr const char* AnswerModes[] = {";answermode=auto", ";answermode=manual"};
const std::string Balance = "*2*012*7305516*4321#";   // F3: fund, account number and security code
const std::string Price = "*1*012*7305516*4321#";     // F2

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool RowStartsWith(const E2eSession& s, int row, const std::string& text) {
    return s.Row(row).substr(0, text.size()) == text;
}

// The stranger calls the line; true once the call was refused, busy.
bool StrangerIsRefused(SipService& stranger, const UserSipFolder& user) {
    size_t before = Count(stranger.Output(), "session closed: 486");
    stranger.Tell("/dial " + user.Contact() + "\n");
    bool refused = PollUntil([&] { return Count(stranger.Output(), "session closed: 486") > before; }, 5);
    stranger.Tell("/hangup\n");   // one who gives up (nothing is left when refused)
    return refused;
}

// Nothing of the line ever reached the stranger: no answer, no sound, no key.
void ExpectNothingReached(SipService& stranger, const char* mode) {
    std::string heard = stranger.Output();
    EXPECT_EQ(heard.find("Call established"), std::string::npos) << mode << ": the line answered the stranger";
    EXPECT_EQ(heard.find("incoming rtp"), std::string::npos) << mode << ": the line's sound reached the stranger";
    EXPECT_EQ(stranger.Keys(), "") << mode;
}

// The request's keys reach the service, all of them and no more.
void ExpectKeysAtService(E2eSession& s, SipService& service, const std::string& keys, const char* mode) {
    EXPECT_TRUE(s.WaitUntil([&] { return service.Keys().size() >= keys.size(); }, "the request's keys", 10))
        << mode << ": heard " << service.Keys();
    s.Settle(300);
    EXPECT_EQ(service.Keys(), keys) << mode;
}

// One run of the program on the user's folder (its account's parameters
// given), the service answering as told, the account screen open.
struct Story {
    SipService Service;
    UserSipFolder User;
    TempFolder Run;
    E2eSession S;
    Story(const char* mode, std::string_view serviceAnswers = "auto", std::string_view listen = "127.0.0.1")
        : Service("18005550142", serviceAnswers), User(Service.Port(), "", mode, listen), S(LineOptions(User, Run)) {
        OpenAccountScreen(S);
    }
};

TEST(SipLineStrangers, AStrangerWhoCallsDuringTheUsersCallIsRefusedAndTheCallGoesOnUntilF9) {
    for (const char* mode : AnswerModes) {
        SipService stranger("stranger");
        Story story(mode);
        SipService& service = story.Service;
        E2eSession& s = story.S;
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("CONNECT", 2)) << mode;
        ASSERT_TRUE(service.WaitFor("Call established")) << mode;

        EXPECT_TRUE(StrangerIsRefused(stranger, story.User)) << mode << stranger.Output();
        s.Settle(300);
        EXPECT_TRUE(RowStartsWith(s, 2, "CONNECT")) << mode << ": row 2 is " << s.Row(2);
        s.Press("F3");
        ExpectKeysAtService(s, service, Balance, mode);
        ExpectNothingReached(stranger, mode);

        s.Press("F9");
        EXPECT_TRUE(service.WaitForCallEnd(5)) << mode << ": F9 ends the user's call";
    }
}

TEST(SipLineStrangers, AStrangerWhoCallsAnIdleOrARingingLineIsRefusedAndNothingShows) {
    for (const char* mode : AnswerModes) {
        SipService stranger("stranger");
        Story story(mode, "manual");
        SipService& service = story.Service;
        E2eSession& s = story.S;
        s.Settle(300);
        const std::string idleRow = s.Row(2);

        EXPECT_TRUE(StrangerIsRefused(stranger, story.User)) << mode << " (idle)" << stranger.Output();
        s.Settle(300);
        EXPECT_EQ(s.Row(2), idleRow) << mode;

        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("RINGING", 2)) << mode;
        EXPECT_TRUE(StrangerIsRefused(stranger, story.User)) << mode << " (ringing)" << stranger.Output();
        s.Settle(300);
        EXPECT_TRUE(RowStartsWith(s, 2, "RINGING")) << mode << ": row 2 is " << s.Row(2);

        service.Tell("/accept\n");
        ASSERT_TRUE(s.WaitForText("CONNECT", 2)) << mode;
        s.Press("F3");
        ExpectKeysAtService(s, service, Balance, mode);
        ExpectNothingReached(stranger, mode);
        s.Press("F9");
        EXPECT_TRUE(service.WaitForCallEnd(5)) << mode;
    }
}

// Bodies that hold lines as baresip writes its news.
std::string Forged(const std::string& line) { return "hello\n" + line + "\n"; }

TEST(SipLineStrangers, MessagesFromAnyoneOnTheNetworkChangeNothing) {
    for (const char* mode : AnswerModes) {
        // Listening on the machine's network address, as baresip does by default.
        Story story(mode, "manual", "0.0.0.0");
        SipService& service = story.Service;
        E2eSession& s = story.S;
        s.Settle(300);
        const std::string address = NetworkAddress();
        const std::string servicePeer = "sip:18005550142@127.0.0.1:" + std::to_string(service.Port());
        auto send = [&](const std::string& line) {
            EXPECT_FALSE(SendSipRequest(address, story.User.Port, "MESSAGE", Forged(line)).empty())
                << mode << ": the line is reached at " << address;
            s.Settle(300);
        };

        send("reg: sip:kalvano@127.0.0.1:" + std::to_string(service.Port()) + ": 403 Forbidden ()");
        EXPECT_FALSE(SendSipRequest(address, story.User.Port, "OPTIONS").empty()) << mode;
        s.Settle(200);
        EXPECT_FALSE(s.ScreenHas("NO DIALTONE")) << mode;
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("RINGING", 2)) << mode;

        send("kalvano@127.0.0.1: Call established: " + servicePeer);
        EXPECT_TRUE(RowStartsWith(s, 2, "RINGING")) << mode << ": row 2 is " << s.Row(2);
        s.Press("F3");   // while it rings: the keys wait for the answer
        s.Settle(300);
        service.Tell("/accept\n");
        ASSERT_TRUE(s.WaitForText("CONNECT", 2)) << mode;
        ExpectKeysAtService(s, service, Balance, mode);

        send(servicePeer + ": session closed: 200 OK");
        send("sip:kalvano@127.0.0.1:" + std::to_string(service.Port()) + ": Call with " + servicePeer +
             " terminated (duration: 1 sec)");
        EXPECT_FALSE(s.ScreenHas("NO CARRIER")) << mode;
        s.Press("F2");
        ExpectKeysAtService(s, service, Balance + Price, mode);
        s.Press("F9");
        EXPECT_TRUE(service.WaitForCallEnd(5)) << mode;
        EXPECT_EQ(Count(service.Output(), "Incoming call"), 1u) << mode << ": one call, the user's";
    }
}

TEST(SipLineStrangers, TheKeysReachNoFileAndARequestWithNoCallPlacesNone) {
    for (const char* mode : AnswerModes) {
        Story story(mode);
        SipService& service = story.Service;
        E2eSession& s = story.S;
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("CONNECT", 2)) << mode;
        s.Press("F3");
        ExpectKeysAtService(s, service, Balance, mode);
        std::string log = LineLog(story.Run);
        EXPECT_NE(log.find("Call established"), std::string::npos) << mode << ": the log is kept";
        EXPECT_EQ(log.find("DTMF"), std::string::npos) << mode << ":\n" << log;

        // The service ends the call; the screen still believes in it.
        service.Tell("/hangup\n");
        ASSERT_TRUE(s.WaitForText("NO CARRIER", 2)) << mode;
        s.Press("F2");
        s.Settle(500);
        EXPECT_TRUE(RowStartsWith(s, 2, "NO CARRIER")) << mode << ": row 2 is " << s.Row(2);
        log = LineLog(story.Run);
        EXPECT_EQ(Count(log, "call: connecting to"), 1u) << mode << ": no call for the request\n" << log;
        EXPECT_EQ(service.Output().find("7305516"), std::string::npos) << mode << ": the code in an address";
        EXPECT_EQ(Count(service.Output(), "Call established"), 1u) << mode;

        // Killed outright, the program leaves the log behind: still without the keys.
        s.Kill(SIGKILL);
        EXPECT_EQ(s.WaitForExit(), 128 + SIGKILL);
        log = LineLog(story.Run);
        EXPECT_NE(log.find("baresip is ready."), std::string::npos) << mode;
        EXPECT_EQ(log.find("DTMF"), std::string::npos) << mode;
        EXPECT_EQ(log.find("7305516"), std::string::npos) << mode;
    }
}

}   // namespace
