// Two copies of the program in one folder on one modem: the second cannot take
// the line while the first holds it, and the saves of both replace the files
// whole, so whichever saves last leaves its own lists, never a mixture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"
#include "core/date.h"

namespace {

void ReachAccountScreen(E2eSession& s) {
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
}

// Adds an account after the first and names it; the screen shows it as item 2.
void AddNamedAccount(E2eSession& s, const std::string& description) {
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
    s.Press("Right");
    s.Press("Right");
    s.Type(description + "\r");
    ASSERT_TRUE(s.WaitForText(" 2 000 " + description, 5));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SecondDescriptionIn(const std::string& accountFile) {
    FundAccount second;
    if (accountFile.size() != sizeof(FundAccount) * TableSlots) return "(not a whole account file)";
    std::memcpy(&second, accountFile.data() + sizeof(FundAccount), sizeof second);
    return Text(second.Description);
}

TEST(TwoCopiesE2e, TheSecondCopyCannotTakeTheModemAndEachSaveReplacesTheFileWhole) {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearAccounts();
    ClearStocks();
    Assign(Accounts[1].FundNumber, "315");
    Assign(Accounts[1].Description, "Growth Fund");
    TempFolder folder;
    folder.Write({"kv53.cnf", BytesOf(Settings)});
    folder.Write({"MAIN.ACT", TableBytes(Accounts)});
    folder.Write({"STOCKS.STK", TableBytes(Stocks)});
    folder.Write(NamesFile());

    E2eSession first({.Folder = &folder});
    ReachAccountScreen(first);
    ASSERT_TRUE(first.WaitForModem("ATM1 S11=70;\r"));

    // The second copy is given the first one's modem as its COM1.
    E2eSession second({.Folder = &folder, .Environment = {{"KALVANO_COM1", first.ModemPath()}}});
    ReachAccountScreen(second);
    second.Press("F1");   // a call, on a line it does not hold
    second.Settle(200);
    first.Settle(200);
    EXPECT_EQ(first.ModemBytes(), "ATM1 S11=70;\r") << "nothing of the second copy reached the line";
    std::string lock = "/run/lock/LCK.." + first.ModemPath().substr(first.ModemPath().rfind('/') + 1);
    if (access("/run/lock", W_OK) == 0) {
        EXPECT_EQ(std::atoi(ReadWhole(lock).c_str()), first.Pid) << "the line stays locked by the first copy";
    }
    second.Press("F9");

    AddNamedAccount(first, "First Copy");
    AddNamedAccount(second, "Second Copy");
    first.Press("F10");
    ASSERT_TRUE(first.WaitForText("Enter your selection", 24));
    EXPECT_EQ(SecondDescriptionIn(folder.Read("MAIN.ACT")), "First Copy");
    second.Press("F10");
    ASSERT_TRUE(second.WaitForText("Enter your selection", 24));
    EXPECT_EQ(SecondDescriptionIn(folder.Read("MAIN.ACT")), "Second Copy") << "the later save replaced the file";

    second.Press("F10");
    EXPECT_EQ(second.WaitForExit(), 0);
    first.Press("F10");
    EXPECT_EQ(first.WaitForExit(), 0);
    EXPECT_EQ(first.ModemBytes(), "ATM1 S11=70;\rATH0;\rATM1 S11=70;\rATH0;\r")
        << "only the first copy used the line: each F10 hangs up, the menu's initialises first";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf", "kv53.nms"}));
    EXPECT_EQ(folder.Read("STOCKS.STK"), TableBytes(Stocks));
}

}  // namespace
