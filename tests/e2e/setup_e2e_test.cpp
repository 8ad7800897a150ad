// SPDX-License-Identifier: MIT
// The setup screen end to end: a changed account file name and monitor type
// take effect at once, and the change is in kv53.cnf.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "portfolio/accounts.h"
#include "support/test_lists.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/record_files.h"

namespace {

std::string AccountFileWith(const char* description) {
    ClearListTable(Lists.Accounts);
    Assign(AccountAt(Lists.Accounts, 1).FundNumber, "012");
    Assign(AccountAt(Lists.Accounts, 1).Description, description);
    Assign(AccountAt(Lists.Accounts, 1).AccountNumber, "7305516");
    return std::string(TableBytes(Lists.Accounts));
}

// A row of the settings box: the label from column 15, the value from column 48.
std::string SettingRow(std::string label, const std::string& value) {
    label.resize(33, ' ');
    return label + value;
}

TEST(SetupEndToEnd, NewAccountFileNameAndColourMonitorTakeEffectAtOnceAndAreSaved) {
    E2eSession s({.Files = {NamesFile(),
                            {"kv53.cnf", DefaultSettingsBytes()},
                            {"MAIN.ACT", AccountFileWith("Main Growth Fund")},
                            {"FAMILY.ACT", AccountFileWith("Family Income Fund")},
                            {"STOCKS.STK", BlankStockFileBytes()}}});
    ASSERT_TRUE(ReachMainMenu(s));

    s.Press("F5");
    ASSERT_TRUE(s.WaitForText("CURRENT SETTINGS", 2));
    EXPECT_TRUE(s.WaitForText(SettingRow("Fund Account Filename ", "MAIN"), 12));
    EXPECT_TRUE(s.WaitForText(SettingRow("Security code for Stock Quotes ", "****"), 15));
    ASSERT_TRUE(AnswerSetupQuestions(s, {.Monitor = "c", .AccountFile = "family"}));
    EXPECT_TRUE(s.WaitForText("Color", 4));
    EXPECT_TRUE(s.WaitForText("FAMILY", 12));
    s.Type("Y");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
    EXPECT_EQ(s.Attribute(35, 6), 15 + 16 * 1) << "the menu is drawn in the colour pairs now";

    ASSERT_TRUE(EnterAccountScreen(s));
    EXPECT_TRUE(s.WaitForText("FAMILY", 1));
    EXPECT_TRUE(s.WaitForText("Family Income Fund"));
    EXPECT_FALSE(s.ScreenHas("Main Growth Fund"));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    std::string saved = s.Folder().Read("kv53.cnf");
    ASSERT_EQ(saved.size(), sizeof(SettingsRecord));
    SettingsRecord record;
    std::memcpy(&record, saved.data(), sizeof record);
    EXPECT_EQ(record.MonitorType, 1);
    EXPECT_EQ(Text(record.AccountFileName), "FAMILY");
    EXPECT_EQ(Text(record.StockFileName), "STOCKS");
    EXPECT_EQ(Text(record.QuoteSecurityCode), "7316");
}

// NO_COLOR asks every program for no colours: the screens keep the monochrome
// pairs even where the settings say colour monitor, also once the setup screen
// has saved its settings and loaded everything again. Set but empty, it asks nothing.
TEST(SetupEndToEnd, NoColourKeepsTheMonochromePairsOverAColourSettingAlsoAfterSetup) {
    const struct {
        const char* Story;
        const char* Command;   // the shell command that starts the program
        bool Colours;
    } cases[] = {
        {"NO_COLOR=1", "NO_COLOR=1 exec \"$0\"", false},
        {"NO_COLOR=yes", "NO_COLOR=yes exec \"$0\"", false},
        {"NO_COLOR set but empty", "NO_COLOR= exec \"$0\"", true},
        {"NO_COLOR not set", "unset NO_COLOR; exec \"$0\"", true},
    };
    std::string settings = DefaultSettingsBytes();
    settings[0] = 1;   // a colour monitor
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Story);
        E2eSession s({.Files = {NamesFile(),
                                {"kv53.cnf", settings},
                                {"MAIN.ACT", AccountFileWith("Main Growth Fund")},
                                {"STOCKS.STK", BlankStockFileBytes()}},
                      .Arguments = {"-c", c.Command, KALVANO_BINARY},
                      .Program = "/bin/sh"});
        int title = c.Colours ? 15 + 16 * 1 : 7;    // Title: white on blue, or grey on black
        int normal = c.Colours ? 14 + 16 * 1 : 7;   // Normal: yellow on blue, or grey on black
        ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
        EXPECT_EQ(s.Attribute(40, 4), title);
        s.Type(" ");
        ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
        EXPECT_EQ(s.Attribute(35, 6), title);
        EXPECT_EQ(s.Attribute(80, 20), normal);

        s.Press("F5");
        ASSERT_TRUE(AnswerSetupQuestions(s, {.Monitor = "c"}));
        s.Type("Y");
        ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
        EXPECT_EQ(s.Attribute(35, 6), title) << "after the settings are loaded again";
        EXPECT_EQ(s.Attribute(80, 20), normal);
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
        EXPECT_EQ(s.Folder().Read("kv53.cnf")[0], 1) << "the setting itself stays colour";
    }
}

}   // namespace
