// SPDX-License-Identifier: MIT
// LoadAll: the settings come first and decide what the later steps load and
// how the program shows and dials; an answer is yes by its first letter.
#include "state/load_all.h"
#include "support/test_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "core/date.h"
#include "phone/modem.h"
#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/fund_names.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "state/loaders.h"
#include "support/record_files.h"
#include "support/screen_test.h"
#include "ui/screen_kit.h"

namespace {

class LoadAllTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        MonochromeForced = false;
        WriteFileBytes(FundNamesFileName, "012  One Fund\r\n");
    }
    void TearDown() override {
        ReleaseFundNames();
        MonochromeForced = false;
        TempDirTest::TearDown();
    }

    // The settings file, and an account and a stock file of one item each under
    // the names the settings give.
    static void WriteFolder(const SettingsRecord& settings) {
        WriteFileBytes(SettingsFileName, BytesOf(settings));
        ClearListTable(Lists.Accounts);
        Assign(AccountAt(Lists.Accounts, 1).Description, "Family Fund");
        WriteFileBytes(Text(settings.AccountFileName) + ".ACT", std::string(TableBytes(Lists.Accounts)));
        ClearListTable(Lists.Stocks);
        Assign(StockAt(Lists.Stocks, 1).Name, "Family Stock");
        WriteFileBytes(Text(settings.StockFileName) + ".STK", std::string(TableBytes(Lists.Stocks)));
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
    }
};

TEST_F(LoadAllTest, TheSettingsChooseTheColoursTheDialPrefixTheSnowCheckAndTheListsThatLoad) {
    const struct {
        const char* Story;
        uint8_t Monitor, Phone, Snow;
        bool Forced;
        bool Mono;
        const char* Prefix;
    } cases[] = {
        {"colour, tone, no snow check", 1, 0, 0, false, false, "DT"},
        {"monochrome, pulse, snow check", 0, 1, 1, false, true, "DP"},
        {"colour but monochrome forced", 1, 0, 1, true, true, "DT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Story);
        SetDefaultSettings();
        SettingsRecord settings = Settings;
        settings.MonitorType = c.Monitor;
        settings.PhoneType = c.Phone;
        settings.EliminateSnow = c.Snow;
        Assign(settings.AccountFileName, "FAMILY");
        Assign(settings.StockFileName, "FAMSTK");
        WriteFolder(settings);
        MonochromeForced = c.Forced;
        SetMonoDisplay(!c.Mono);
        Today = {1999, 1, 1};

        LoadAll(Lists);
        EXPECT_EQ(ScreenKit().MonoDisplay, c.Mono);
        EXPECT_EQ(CallLine().DialPrefix, c.Prefix);
        EXPECT_EQ(SnowCheck, c.Snow == 1);
        EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).Description), "Family Fund") << "the account file the settings name";
        EXPECT_EQ(Text(StockAt(Lists.Stocks, 1).Name), "Family Stock") << "the stock file the settings name";
        EXPECT_EQ(Today.Year * 10000 + Today.Month * 100 + Today.Day, 20261221) << "the date of the day";
    }
}

TEST(AnswerIsYes, OnlyAFirstLetterYInEitherCaseIsYes) {
    for (const char* yes : {"y", "Y", "yes", "Yes please", "y n"}) EXPECT_TRUE(AnswerIsYes(yes)) << yes;
    // Nothing is skipped before the first character: a blank or an Esc ahead of the y makes it a
    // no. The hex escape ends before the y, which is not a hex digit.
    for (const char* no : {"", "n", "N", " y", "ok", "\x1by"}) EXPECT_FALSE(AnswerIsYes(no)) << no;
}

}   // namespace
