// SPDX-License-Identifier: MIT
// A whole call over the SIP line, the real program in a terminal: the service
// is a second baresip on the loopback that answers by itself and notes the
// touch-tone events it receives.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sip_peer.h"
#include "sip_program.h"
#include "support/e2e.h"

namespace {

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How the key events kept their pace at the callee, one to the next.
struct PaceAtTheCallee {
    double MedianMs = 0;
    double WorstMs = 0;   // the farthest from the pace
    double SpanMs = 0;    // the first event to the last
    int WithinTenMs = 0;
};

PaceAtTheCallee PaceOf(const std::vector<Clock::time_point>& starts, double paceMs) {
    PaceAtTheCallee pace;
    if (starts.size() < 2) return pace;
    std::vector<double> steps;
    for (size_t i = 1; i < starts.size(); ++i) steps.push_back(MillisecondsBetween(starts[i - 1], starts[i]));
    for (double step : steps) {
        pace.WorstMs = std::max(pace.WorstMs, std::abs(step - paceMs));
        pace.WithinTenMs += std::abs(step - paceMs) <= 10.0;
    }
    pace.SpanMs = MillisecondsBetween(starts.front(), starts.back());
    std::sort(steps.begin(), steps.end());
    pace.MedianMs = steps[steps.size() / 2];
    return pace;
}

TEST(SipLineE2e, ABalanceRequestOverTheLineReachesTheServiceKeyByKeyAndNoBaresipOutlivesTheProgram) {
    SipService service("18005550142");
    UserSipFolder user(service.Port());
    TempFolder run;
    E2eSession s(LineOptions(user, run));
    OpenAccountScreen(s);
    pid_t line = LineChild(s);
    ASSERT_GT(line, 0);

    Clock::time_point dialled = Clock::now();
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("CONNECT", 2));
    double toConnect = MillisecondsBetween(dialled, Clock::now());
    ASSERT_TRUE(service.WaitFor("Call established: sip:kalvano@127.0.0.1"));

    const std::string request = "*2*012*7305516*4321#";
    Clock::time_point asked = Clock::now();
    s.Press("F3");
    EXPECT_TRUE(s.WaitForText("ATDT*2*012*7305516*****#;", 2)) << "the echo, its code masked";
    ASSERT_TRUE(s.WaitUntil([&] { return service.Keys().size() >= request.size(); }, "the request's keys", 10))
        << "heard " << service.Keys() << "\n"
        << service.Output();
    double toFirstKey = MillisecondsBetween(asked, service.FirstKeyTime());
    double toLastKey = MillisecondsBetween(asked, service.LastKeyTime());
    s.Settle(300);
    EXPECT_EQ(service.Keys(), request) << "exactly its keys, in order";
    // One key every 2 x S11 = 140 ms: the keys can come no faster, and they
    // keep that pace at the far end (240 ms a key when each event was
    // stretched to baresip's default twelve packets of 20 ms).
    EXPECT_GE(toLastKey, (request.size() - 1) * 140.0);
    PaceAtTheCallee pace = PaceOf(service.KeyTimes(), 140.0);
    EXPECT_NEAR(pace.MedianMs, 140.0, 20.0) << "the median from one key's event to the next";
    EXPECT_LT(pace.SpanMs, (request.size() - 1) * (140.0 + 20.0)) << "the first key's event to the last";
    std::printf(
        "[ measured ] F1 to CONNECT %.0f ms; F3 to the first key at the service %.0f ms, to the last "
        "of %zu %.0f ms (%.0f ms past the program's pace); from key to key %.1f ms median, %.1f ms at most "
        "from 140 ms, %d of %zu within 10 ms\n",
        toConnect, toFirstKey, request.size(), toLastKey, toLastKey - (request.size() - 1) * 140.0, pace.MedianMs,
        pace.WorstMs, pace.WithinTenMs, request.size() - 1);

    s.Press("F9");
    EXPECT_TRUE(service.WaitForCallEnd(5)) << "the hang-up ends the call at the far end";
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_FALSE(ProcessRuns(line));
    EXPECT_EQ(BaresipsUsing(run.Path), std::vector<pid_t>{}) << "nor the one the menu's F10 started";
    EXPECT_TRUE(run.Names().empty()) << "every private folder removed";
    for (const char* leak : {"kalvano@", "baresip v", "Call established"})
        EXPECT_EQ(s.Output().find(leak), std::string::npos) << "baresip's output on the terminal: " << leak;
}

TEST(SipLineE2e, KilledOutrightTheProgramTakesItsCallAndBaresipAlong) {
    SipService service("18005550142");
    UserSipFolder user(service.Port());
    TempFolder run;
    E2eSession s(LineOptions(user, run));
    OpenAccountScreen(s);
    pid_t line = LineChild(s);
    ASSERT_GT(line, 0);
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("CONNECT", 2));

    s.Kill(SIGKILL);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGKILL);
    EXPECT_TRUE(WaitForProcessGone(line, 5)) << "the parent-death signal ends baresip";
    EXPECT_TRUE(service.WaitForCallEnd(5)) << "and baresip ends the call on its way out";
}

}   // namespace
