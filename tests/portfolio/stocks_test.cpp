// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "portfolio/list_files.h"
#include "portfolio/table_file.h"
#include "state/loaders.h"
#include "core/date.h"

namespace {

using StocksTest = ListFileTest<StockFiles>;

// The rest of the blank record's layout is a case of the list file tests.
TEST_F(StocksTest, ABlankItemIsDatedToday) {
    Today = {1999, 1, 2};
    BlankRecord(Lists.Stocks, 1);
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceYear, 1999);
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceDay, 2);
}

TEST_F(StocksTest, DecliningAndPressingEnterLooksForTheDefaultFileAndAsksAgain) {
    Assign(Settings.StockFileName, "OTHER");
    Type("n\r\ry\r");
    LoadStocks(Lists.Stocks);
    EXPECT_EQ(Row(22), "Can't find Stock File OTHER.STK - shall I create it ? (Y/N)n");
    EXPECT_EQ(Row(23), "");
    EXPECT_EQ(Row(24), "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)y");
    EXPECT_EQ(Text(Settings.StockFileName), "STOCKS");
    EXPECT_TRUE(std::filesystem::exists("STOCKS.STK"));
    EXPECT_FALSE(std::filesystem::exists("OTHER.STK"));
    EXPECT_EQ(Lists.Stocks.Count, 0);
}

TEST_F(StocksTest, TheNameQuestionFollowsAnEmptyRowBelowTheAnswer) {
    WriteFileBytes("BONDS.STK", StocksTest::FileBytes({{3, "@@@"}}));
    Type("no\rBONDS\r");
    LoadStocks(Lists.Stocks);
    EXPECT_EQ(Row(22), "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)no");
    EXPECT_EQ(Row(23), "");
    EXPECT_EQ(Row(24), "Enter name of file to find or just <Enter> for default BONDS");
    EXPECT_EQ(Lists.Stocks.Count, 2);
}

TEST_F(StocksTest, ATypedNameIsUsedAsTypedCutToEightCharacters) {
    struct Case {
        const char* Typed;
        const char* FileName;
        const char* Setting;
    };
    const Case cases[] = {
        {"portfolio2", "portfoli.STK", "portfoli"},
        {"my.STK", "my.STK.STK", "my.STK"},
        {"Lower", "Lower.STK", "Lower"},
    };
    for (const Case& c : cases) {
        SetDefaultSettings();
        ResetHeadlessScreen(true);
        WriteFileBytes(c.FileName, StocksTest::FileBytes({}));
        Type(std::string("N\r") + c.Typed + "\r");
        LoadStocks(Lists.Stocks);
        EXPECT_EQ(Text(Settings.StockFileName), c.Setting) << c.Typed;
        EXPECT_EQ(Lists.Stocks.Count, 80) << c.Typed;
        std::filesystem::remove(c.FileName);
    }
}

// A settings record whose list file name is no DOS name names no file: the
// list cannot be read, created or saved, and the user's files stay as they are.
TEST_F(StocksTest, AFileNameOfTheSettingsThatIsNoDosNameTouchesNoFile) {
    struct Case {
        std::string StockName;   // the bytes of the settings field, its length byte counting them all
        std::string Account;
    };
    const Case cases[] = {
        {std::string(".profil\0", 8), std::string(".bashrc\0", 8)},
        {"sub/up", "sub/up"},
        {std::string("\0STOCKS", 7), std::string("\0MAIN", 5)},
        {"..", "."},
    };
    std::filesystem::create_directory("sub");
    const std::string users = StocksTest::FileBytes({});   // as long as a stock file, so it would load as one
    for (const char* name : {".profil", ".bashrc", "sub/up.STK", "sub/up.ACT", ".STK", ".ACT", "..STK", "..ACT"})
        WriteFileBytes(name, users);
    auto entries = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE("stock file \"" + c.StockName + "\"");
        auto useNames = [&c] {
            Settings.StockFileName.Length = static_cast<uint8_t>(c.StockName.size());
            std::memcpy(Settings.StockFileName.Chars, c.StockName.data(), c.StockName.size());
            Settings.AccountFileName.Length = static_cast<uint8_t>(c.Account.size());
            std::memcpy(Settings.AccountFileName.Chars, c.Account.data(), c.Account.size());
        };
        useNames();
        EXPECT_EQ(ListFileNamed(Lists.Stocks), "");
        EXPECT_EQ(ListFileNamed(Lists.Accounts), "");
        EXPECT_FALSE(LoadListFile(Lists.Stocks));
        EXPECT_FALSE(LoadListFile(Lists.Accounts));
        EXPECT_FALSE(CreateListTable(Lists.Stocks));
        EXPECT_FALSE(CreateListTable(Lists.Accounts));
        EXPECT_EXIT(
            {
                useNames();
                SaveList(Lists.Stocks);
            },
            ::testing::ExitedWithCode(2), "");
        EXPECT_EXIT(
            {
                useNames();
                SaveList(Lists.Accounts);
            },
            ::testing::ExitedWithCode(2), "");
        EXPECT_EQ(entries(), before);
        for (const char* name : {".profil", ".bashrc", "sub/up.STK", "sub/up.ACT"})
            EXPECT_EQ(ReadFileBytes(name), users);
    }
}

TEST_F(StocksTest, ANameWithABlankOrLettersBeyondAsciiIsItsUtf8FormOnDisk) {
    Assign(Settings.StockFileName, "M\x81ller");   // "Müller" as the screen shows it
    SaveList(Lists.Stocks);
    EXPECT_TRUE(std::filesystem::exists("M\xC3\xBCller.STK"));
    Assign(Settings.StockFileName, std::string("M\x81ller\0\0", 8));
    EXPECT_TRUE(LoadListFile(Lists.Stocks)) << "the bytes after a NUL are no part of the name";
    Assign(Settings.StockFileName, "MY LIST");
    EXPECT_FALSE(LoadListFile(Lists.Stocks)) << "a list takes the name the settings give when it is read";
    SaveList(Lists.Stocks);
    EXPECT_TRUE(std::filesystem::exists("MY LIST.STK"));
}

}   // namespace
