// SPDX-License-Identifier: MIT
// Two copies of the program in one folder: the first owns the folder's files
// for its whole run; the second, started while it runs, says so on one line
// with the folder and the first one's process id, ends with 1 and touches
// nothing, so no save of one can undo a save of the other.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

// Adds an account after the first and names it; the screen shows it as item 2.
void AddNamedAccount(E2eSession& s, const std::string& description) {
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
    s.Press("Right");
    s.Press("Right");
    s.Type(description + "\r");
    ASSERT_TRUE(s.WaitForText(" 2 000 " + description, 5));
}

std::string SecondDescriptionIn(const std::string& accountFile) {
    FundAccount second;
    if (accountFile.size() != sizeof(FundAccount) * TableSlots) return "(not a whole account file)";
    std::memcpy(&second, accountFile.data() + sizeof(FundAccount), sizeof second);
    return Text(second.Description);
}

std::vector<std::pair<std::string, std::string>> Contents(const TempFolder& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : folder.Names()) contents.emplace_back(name, folder.Read(name));
    return contents;
}

TEST(TwoCopiesE2e, TheSecondCopyInTheFolderIsRefusedAndTouchesNothing) {
    PutOneAccountUser();
    TempFolder folder;
    folder.WriteAll(FilesOfTheTables());
    // What a save of an earlier run left when it was killed: the owner removes it.
    folder.Write({".MAIN.ACT.k1LLed.tmp", "half a save"});
    // Files of the same shape that are not the program's: they stay.
    folder.Write({".notes.backup.tmp", "the user's"});
    folder.Write({".budget.2026Q1.tmp", "the user's"});

    E2eSession first({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(first));
    ASSERT_TRUE(EnterAccountScreen(first));
    ASSERT_TRUE(first.WaitForModem("ATM1 S11=70;\r"));
    AddNamedAccount(first, "First Copy");
    const auto before = Contents(folder);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".budget.2026Q1.tmp", ".notes.backup.tmp", "MAIN.ACT",
                                                         "STOCKS.STK", "kv53.cnf", "kv53.lck", "kv53.nms"}));

    E2eSession second({.Folder = &folder, .Environment = {{"KALVANO_COM1", first.ModemPath()}}});
    EXPECT_EQ(second.WaitForExit(), 1);
    const std::string refusal = "kalvano: " + std::filesystem::canonical(folder.Path).string() +
                                " is in use by another copy of kalvano (process " + std::to_string(first.Pid) + ")";
    EXPECT_EQ(second.Output(), refusal + "\r\n") << "one line, and nothing of the screens";
    EXPECT_EQ(Contents(folder), before) << "the second copy touched a file";
    first.Settle(100);
    EXPECT_EQ(first.ModemBytes(), "ATM1 S11=70;\r") << "nothing of the second copy reached the line";

    ASSERT_TRUE(BackToMainMenu(first));
    EXPECT_EQ(SecondDescriptionIn(folder.Read("MAIN.ACT")), "First Copy");
    first.Press("F10");
    EXPECT_EQ(first.WaitForExit(), 0);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{".budget.2026Q1.tmp", ".notes.backup.tmp", "MAIN.ACT", "MAIN.ACT.history",
                                        "STOCKS.STK", "kv53.cnf", "kv53.nms"}))
        << "the end of the run lets the folder go";

    // Now free, the folder takes the next copy.
    E2eSession third({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(third));
    ASSERT_TRUE(EnterAccountScreen(third));
    ASSERT_TRUE(third.WaitForText(" 2 000 First Copy", 5));
    ASSERT_TRUE(BackToMainMenu(third));
    third.Press("F10");
    EXPECT_EQ(third.WaitForExit(), 0);
}

}   // namespace
