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
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "support/record_files.h"
#include "state/loaders.h"
#include "core/date.h"

namespace {

void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

std::string Field(std::string_view text, size_t maximum) { return PStringBytes(text, maximum); }

std::string Word(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Dated 21 December 2026, the date the headless screen fixes.
std::string BlankStockBytes() {
    return std::string(1, '\0') + Field("@@@", 7) + Field("Insert name here    ", 20) + std::string(12, '\0') +
           Word(2026) + Word(12) + Word(21) + std::string(12, '\0');
}

std::string TableBytes() {
    return std::string(reinterpret_cast<const char*>(&Stocks[1]), TableSlots * sizeof(StockItem));
}

// A stock file of 80 records: symbol "ABC" in every slot but those given.
std::string StockFileBytes(const std::map<int, std::string>& symbols) {
    std::string bytes;
    for (int slot = 1; slot <= TableSlots; ++slot) {
        auto found = symbols.find(slot);
        std::string record = BlankStockBytes();
        record.replace(1, 8, Field(found == symbols.end() ? "ABC" : found->second, 7));
        bytes += record;
    }
    return bytes;
}

class StocksTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen(true);
        FailWritesAfter(-1);
        SetDefaultSettings();
        ClearStocks();
        StockCount = -1;
    }
    void TearDown() override {
        FailWritesAfter(-1);
        TempDirTest::TearDown();
    }
};

TEST_F(StocksTest, TheBlankRecordHasTheFixedByteLayoutDatedToday) {
    ASSERT_EQ(BlankStockBytes().size(), 60u);
    std::memset(&Stocks[80], 0x5A, sizeof(StockItem));
    BlankStock(80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Stocks[80]), 60), BlankStockBytes());
    EXPECT_TRUE(IsStockEndMarker(Stocks[80]));
    Today = {1999, 1, 2};
    BlankStock(1);
    EXPECT_EQ(Stocks[1].PriceYear, 1999);
    EXPECT_EQ(Stocks[1].PriceDay, 2);
}

TEST_F(StocksTest, AMissingFileIsCreatedOnYesWithEightyBlankRecords) {
    Type("y\r");
    LoadStocks();
    EXPECT_EQ(Row(24), "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)y");
    EXPECT_EQ(AttributeAt(1, 24), Attr(15, 0));
    EXPECT_EQ(AttributeAt(23, 24), Attr(7, 0));
    std::string expected;
    for (int slot = 1; slot <= TableSlots; ++slot) expected += BlankStockBytes();
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), expected);
    EXPECT_EQ(StockCount, 0);
}

TEST_F(StocksTest, DecliningAndPressingEnterLooksForTheDefaultFileAndAsksAgain) {
    Assign(Settings.StockFileName, "OTHER");
    Type("n\r\ry\r");
    LoadStocks();
    EXPECT_EQ(Row(22), "Can't find Stock File OTHER.STK - shall I create it ? (Y/N)n");
    EXPECT_EQ(Row(23), "");
    EXPECT_EQ(Row(24), "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)y");
    EXPECT_EQ(Text(Settings.StockFileName), "STOCKS");
    EXPECT_TRUE(std::filesystem::exists("STOCKS.STK"));
    EXPECT_FALSE(std::filesystem::exists("OTHER.STK"));
    EXPECT_EQ(StockCount, 0);
}

TEST_F(StocksTest, TheNameQuestionFollowsAnEmptyRowBelowTheAnswer) {
    WriteFileBytes("BONDS.STK", StockFileBytes({{3, "@@@"}}));
    Type("no\rBONDS\r");
    LoadStocks();
    EXPECT_EQ(Row(22), "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)no");
    EXPECT_EQ(Row(23), "");
    EXPECT_EQ(Row(24), "Enter name of file to find or just <Enter> for default BONDS");
    EXPECT_EQ(StockCount, 2);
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
        WriteFileBytes(c.FileName, StockFileBytes({}));
        Type(std::string("N\r") + c.Typed + "\r");
        LoadStocks();
        EXPECT_EQ(Text(Settings.StockFileName), c.Setting) << c.Typed;
        EXPECT_EQ(StockCount, 80) << c.Typed;
        std::filesystem::remove(c.FileName);
    }
}

TEST_F(StocksTest, TheCountEndsBeforeTheFirstEndMarker) {
    struct Case {
        std::map<int, std::string> Symbols;
        int Expected;
    };
    const Case cases[] = {
        {{{1, "@@@"}}, 0},
        {{{80, "@@@"}}, 79},
        {{}, 80},
        {{{2, "@@"}, {3, "@@@@"}, {7, "@@@"}}, 6},
    };
    for (const Case& c : cases) {
        std::string bytes = StockFileBytes(c.Symbols);
        WriteFileBytes("stocks.stk", bytes);
        LoadStocks();
        EXPECT_EQ(StockCount, c.Expected);
        EXPECT_EQ(TableBytes(), bytes);
    }
}

TEST_F(StocksTest, SavedSlotsLoadBackByteForByte) {
    Stocks[1].Kind = 1;
    Assign(Stocks[1].Symbol, "XYZAB");
    Stocks[1].Price = Real48FromDouble(17.25);
    Stocks[1].PriceYear = 2031;
    Assign(Stocks[2].Symbol, "QRS");
    Stocks[2].Kind = 9;   // a byte outside its values loads
    std::memset(&Stocks[2].Value, 0x80, sizeof(Real48));
    Stocks[2].Name.Length = 255;
    std::string saved = TableBytes();
    SaveStocks();
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), saved);
    ClearStocks();
    LoadStocks();
    EXPECT_EQ(TableBytes(), saved);
    EXPECT_EQ(StockCount, 2);
    EXPECT_EQ(Text(Stocks[2].Name), "Insert name here    ");
}

TEST_F(StocksTest, AShortFileEndsTheProgramWithTheReadError) {
    std::string bytes = StockFileBytes({}).substr(0, 79 * 60 + 59);
    WriteFileBytes("STOCKS.STK", bytes);
    EXPECT_EXIT(
        {
            AddExitHandler(DumpScreenToStderr);
            LoadStocks();
        },
        ::testing::ExitedWithCode(100), "Runtime error 100");
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), bytes);
}

TEST_F(StocksTest, AFailedSaveEndsTheProgramAndKeepsTheOldFile) {
    std::string old = StockFileBytes({{4, "@@@"}});
    WriteFileBytes("STOCKS.STK", old);
    EXPECT_EXIT(
        {
            FailWritesAfter(60 * 79);
            SaveStocks();
        },
        ::testing::ExitedWithCode(101), "");
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), old);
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
    const std::string users = StockFileBytes({});   // as long as a stock file, so it would load as one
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
        EXPECT_EQ(StockFilePath(), "");
        EXPECT_EQ(AccountFilePath(), "");
        EXPECT_FALSE(ReadStockFile());
        EXPECT_FALSE(ReadAccountFile());
        EXPECT_FALSE(CreateStockFile());
        EXPECT_FALSE(CreateAccountFile());
        EXPECT_EXIT(
            {
                useNames();
                SaveStocks();
            },
            ::testing::ExitedWithCode(2), "");
        EXPECT_EXIT(
            {
                useNames();
                SaveAccounts();
            },
            ::testing::ExitedWithCode(2), "");
        EXPECT_EQ(entries(), before);
        for (const char* name : {".profil", ".bashrc", "sub/up.STK", "sub/up.ACT"})
            EXPECT_EQ(ReadFileBytes(name), users);
    }
}

TEST_F(StocksTest, ANameWithABlankOrLettersBeyondAsciiIsItsUtf8FormOnDisk) {
    Assign(Settings.StockFileName, "M\x81ller");   // "Müller" as the screen shows it
    SaveStocks();
    EXPECT_TRUE(std::filesystem::exists("M\xC3\xBCller.STK"));
    Assign(Settings.StockFileName, std::string("M\x81ller\0\0", 8));
    EXPECT_TRUE(ReadStockFile()) << "the bytes after a NUL are no part of the name";
    Assign(Settings.StockFileName, "MY LIST");
    SaveStocks();
    EXPECT_TRUE(std::filesystem::exists("MY LIST.STK"));
}

}   // namespace
