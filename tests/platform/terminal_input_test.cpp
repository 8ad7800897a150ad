// SPDX-License-Identifier: MIT
// The key input fed through a pipe, as the terminal would feed it: waits for
// split sequences, the type-ahead buffer, Ctrl-Z, and the signals that reach
// the program through its waits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/terminal_input.h"

namespace {

int Repaints = 0;
int Suspends = 0;
int Bells = 0;
bool Blind = false;

class TerminalInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(Pipe), 0);
        Repaints = Suspends = Bells = 0;
        Blind = false;
        ClearTerminalKeySequences();
        StartTerminalInput(
            Pipe[0], {[] { ++Repaints; }, [] { ++Suspends; }, [](int) { return !Blind; }, [] { ++Bells; }, nullptr});
    }
    void TearDown() override {
        SetKeyIdleStep(nullptr);
        StopTerminalInput();
        close(Pipe[0]);
        if (Pipe[1] >= 0) close(Pipe[1]);
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(write(Pipe[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Each piece after its delay, in order, from one writer. LongestGapMs is
    // the longest delay as it came out between two of them, the last piece
    // left out: a busy machine may stretch a sleep past the decoder's wait.
    void SendLater(std::vector<std::pair<int, std::string>> pieces) {
        LongestGapMs = 0;
        Writers.emplace_back([this, pieces] {
            auto last = std::chrono::steady_clock::now();
            for (size_t i = 0; i < pieces.size(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pieces[i].first));
                Send(pieces[i].second);
                auto now = std::chrono::steady_clock::now();
                long gap = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
                if (i > 0 && i + 1 < pieces.size() && gap > LongestGapMs) LongestGapMs = gap;
                last = now;
            }
        });
    }
    // The key bytes up to and including the first `last`.
    std::vector<int> NextUpTo(int last) {
        std::vector<int> out;
        do out.push_back(NextTerminalKeyByte());
        while (out.back() != last);
        for (std::thread& t : Writers) t.join();
        Writers.clear();
        return out;
    }
    // The next n key bytes.
    std::vector<int> Next(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(NextTerminalKeyByte());
        for (std::thread& t : Writers) t.join();
        Writers.clear();
        return out;
    }

    int Pipe[2] = {-1, -1};
    std::vector<std::thread> Writers;
    std::atomic<long> LongestGapMs{0};
};

TEST_F(TerminalInputTest, ASequenceSplitByTheLinkIsWaitedForAndItsTailIsNeverTyped) {
    struct Case {
        const char* What;
        std::vector<std::pair<int, std::string>> Pieces;   // delay in ms, bytes
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {"Esc, then [B 70 ms later", {{0, "\x1b"}, {70, "[B"}}, {0, 0x50}},
        {"Esc [, then B 70 ms later", {{0, "\x1b["}, {70, "B"}}, {0, 0x50}},
        {"Esc [ 2, then 1~ 60 ms later", {{0, "\x1b[2"}, {60, "1~"}}, {0, 0x44}},
        {"Esc O, then P at once", {{0, "\x1bO"}, {0, "P"}}, {0, 0x3B}},
        {"half an accented letter, the rest 50 ms later", {{0, "\xc3"}, {50, "\xa9"}}, {0x82}},
        {"Esc then 1 typed by hand", {{0, "\x1b"}, {300, "1"}}, {0, 0x3B}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> pieces = c.Pieces;
        pieces.push_back({400, "z"});   // long after: a key of its own, and the end of the case
        std::vector<int> expected = c.Expected;
        expected.push_back('z');
        // A delay that the machine stretched beyond the shortest wait is no
        // delay the case is about: it is tried again.
        std::vector<int> got;
        for (int attempt = 0; attempt < 5; ++attempt) {
            SendLater(pieces);
            got = NextUpTo('z');
            if (got == expected || LongestGapMs < KeySequenceWaitMs) break;
        }
        EXPECT_EQ(got, expected) << c.What << " (the longest gap as sent: " << LongestGapMs << " ms)";
    }
}

TEST_F(TerminalInputTest, ALoneEscapeBecomesTheEscapeKeyOnceItsWaitIsOver) {
    Send("\x1b");
    EXPECT_EQ(Next(1), std::vector<int>{0x1B});
    Send("\x1b[");   // a sequence that never ends is dropped: the next key is the next key
    SendLater({{KeySequenceWaitMs + 200, "k"}});
    EXPECT_EQ(Next(1), std::vector<int>{'k'});
}

TEST_F(TerminalInputTest, KeysTypedWhileTheProgramWaitsArriveWholeLikeAPaste) {
    std::string pasted;
    for (int i = 0; i < 300; ++i) pasted += static_cast<char>('a' + i % 26);
    Send(pasted);
    std::vector<int> got = Next(300);
    EXPECT_EQ(std::string(got.begin(), got.end()), pasted);
    EXPECT_EQ(Bells, 0);
}

TEST_F(TerminalInputTest, WhileTheProgramIsBusyFifteenKeysAreKeptAndEachBeyondIsDroppedWithABeep) {
    std::string typed;
    for (int i = 0; i < 40; ++i) typed += "\x1b[B";   // Down, 40 times
    typed += "xyz";
    Send(typed);
    PassTerminalTime(30);
    EXPECT_EQ(TypeAheadCount(), 15);
    EXPECT_EQ(Bells, 28) << "one beep for each dropped key";
    std::vector<int> expected;
    for (int i = 0; i < 15; ++i) expected.insert(expected.end(), {0, 0x50});
    EXPECT_EQ(Next(30), expected);
    Send("q");
    EXPECT_EQ(Next(1), std::vector<int>{'q'}) << "the buffer takes keys again";
}

TEST_F(TerminalInputTest, AFloodOfThousandsOfKeysDuringAPauseCostsNoMoreThanThePause) {
    std::string flood;
    for (int i = 0; i < 5000; ++i) flood += "\x1b[6~";   // PgDn
    std::thread writer([&] { Send(flood); });
    for (int pause = 0; pause < 20 && TypeAheadCount() < 15; ++pause) PassTerminalTime(50);
    writer.join();
    PassTerminalTime(50);
    EXPECT_EQ(TypeAheadCount(), 15);
    EXPECT_GE(Bells, 4985 - 4096 / 4) << "what the pipe held beyond the buffer was dropped";
}

// The idle step: how often it ran, and whether a key was waiting at any run.
int IdleRuns = 0;
bool IdleSawAKey = false;
int IdleRestMs = -1;
int CountIdleRun() {
    ++IdleRuns;
    IdleSawAKey = IdleSawAKey || TerminalKeyWaiting();
    return IdleRestMs;
}

TEST_F(TerminalInputTest, TheIdleStepRunsOnlyWhenNoKeyIsWaitingAndWakesTheWaitAtItsTime) {
    IdleRuns = 0;
    IdleSawAKey = false;
    IdleRestMs = -1;
    SetKeyIdleStep(CountIdleRun);
    std::string pasted(300, 'p');
    Send(pasted + "\x1b[B");
    std::vector<int> got = Next(302);
    EXPECT_EQ(got.back(), 0x50);
    EXPECT_EQ(IdleRuns, 0) << "a paste is taken whole before the step runs";

    SendLater({{300, "k"}});
    EXPECT_EQ(Next(1), std::vector<int>{'k'});
    EXPECT_EQ(IdleRuns, 1) << "asking for no time, the step waits for the next key";

    IdleRuns = 0;
    IdleRestMs = 20;
    SendLater({{400, "k"}});
    EXPECT_EQ(Next(1), std::vector<int>{'k'});
    EXPECT_GE(IdleRuns, 3) << "the wait woke when the step asked";
    EXPECT_LE(IdleRuns, 400 / 20 + 2);
    EXPECT_FALSE(IdleSawAKey);
}

TEST_F(TerminalInputTest, CtrlZSuspendsInsteadOfTypingAKey) {
    Send(
        "\x1a"
        "a\x1a");
    EXPECT_EQ(Next(1), std::vector<int>{'a'});
    Send("b");
    EXPECT_EQ(Next(1), std::vector<int>{'b'});
    EXPECT_EQ(Suspends, 2);
}

TEST_F(TerminalInputTest, KeysTypedBlindAreNotTaken) {
    Blind = true;
    Send("abc");
    PassTerminalTime(20);
    EXPECT_EQ(TypeAheadCount(), 0);
    Blind = false;
    Send("d");
    EXPECT_EQ(Next(1), std::vector<int>{'d'});
}

// The signals act from the waits: the handler only notes them.
TEST_F(TerminalInputTest, SignalsAreActedOnFromTheWaits) {
    InstallSignalHandlers();
    raise(SIGWINCH);
    EXPECT_EQ(Repaints, 0) << "nothing happens inside the handler";
    Send("r");
    EXPECT_EQ(Next(1), std::vector<int>{'r'});
    EXPECT_EQ(Repaints, 1);

    struct Case {
        const char* What;
        int Signal;
        bool InPause;
    };
    for (Case c : {Case{"SIGTERM in the key wait", SIGTERM, false}, Case{"SIGHUP in a pause", SIGHUP, true},
                   Case{"SIGINT in the key wait", SIGINT, false}, Case{"SIGQUIT in a pause", SIGQUIT, true}}) {
        EXPECT_EXIT(
            {
                pid_t parent = getpid();
                if (fork() == 0) {
                    usleep(100000);
                    kill(parent, c.Signal);
                    _exit(0);
                }
                if (c.InPause)
                    PassTerminalTime(60000);
                else
                    NextTerminalKeyByte();
                _exit(99);
            },
            ::testing::ExitedWithCode(128 + c.Signal), "")
            << c.What;
    }
}

TEST_F(TerminalInputTest, ATerminalThatHangsUpEndsTheWaitAsSighupWould) {
    close(Pipe[1]);
    Pipe[1] = -1;
    EXPECT_EXIT(
        {
            NextTerminalKeyByte();
            _exit(99);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "");
}

}   // namespace
