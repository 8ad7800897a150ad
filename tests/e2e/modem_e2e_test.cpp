// SPDX-License-Identifier: MIT
// The modem's side of a whole run: the program initialises the modem and hangs
// up when the user quits, and however it ends leaves no lock on the line behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "support/e2e.h"
#include "support/record_files.h"

namespace {

TEST(ModemE2e, QuittingFromTheMenuInitialisesTheModemThenHangsUp) {
    E2eSession s({.Files = ReturningUserFiles()});
    std::string lock = s.ModemLockPath();

    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    EXPECT_EQ(s.ModemBytes(), "") << "nothing goes to the modem before the menu";
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F10");
    ASSERT_TRUE(s.WaitForModem("ATM1 S11=70;\rATH0;\r"));
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.ModemBytes(), "ATM1 S11=70;\rATH0;\r");
    EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the port was closed on the way out";
}

TEST(ModemE2e, ProgramEndedBySignalWhileThePortIsOpenLetsGoOfTheLine) {
    E2eSession s({.Files = ReturningUserFiles()});
    std::string lock = s.ModemLockPath();

    ASSERT_TRUE(ReachMainMenu(s));
    s.Press("F3");
    ASSERT_TRUE(s.WaitForModem("ATM1 S11=70;\r"));
    bool lockedWhileOpen = access(lock.c_str(), F_OK) == 0;
    s.Kill(SIGTERM);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
    if (access("/run/lock", W_OK) == 0) {
        EXPECT_TRUE(lockedWhileOpen);
    }
    EXPECT_NE(access(lock.c_str(), F_OK), 0);
}

}   // namespace
