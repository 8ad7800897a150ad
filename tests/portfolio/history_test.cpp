// SPDX-License-Identifier: MIT
// The history beside each list: what a save adds to it, what reading it takes
// and skips, and that the list file itself stays as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "support/test_lists.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "portfolio/accounts.h"
#include "portfolio/history.h"
#include "portfolio/table_file.h"
#include "portfolio/stocks.h"
#include "settings/settings.h"
#include "portfolio/list_files.h"
#include "support/record_files.h"
#include "support/screen_test.h"

namespace {

constexpr char AccountHistory[] = "MAIN.ACT.history";
constexpr char StockHistory[] = "STOCKS.STK.history";

// A fresh folder with two accounts and no stocks.
class HistoryTest : public ListFileTest<AccountFiles> {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        AccountFileBytes({{"012", "Growth", "0001234567", "4952", 100, 10.25},
                          {"315", "Income", "0007654321", "8361", 3.5, 2}});
        CountList(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        CountList(Lists.Stocks);
    }
    void SaveOn(int day) {
        SetFixedDate({2026, 12, static_cast<uint16_t>(day)});
        SaveList(Lists.Accounts);
    }
};

void Reprice(int slot, double price) {
    AccountAt(Lists.Accounts, slot).Price = Real48FromDouble(price);
    AccountAt(Lists.Accounts, slot).Value = AccountAt(Lists.Accounts, slot).Shares * AccountAt(Lists.Accounts, slot).Price;
}

TEST_F(HistoryTest, TheFirstSaveWritesEveryItemAndLaterOnesOnlyWhatChanged) {
    SaveOn(1);
    std::string first =
        "2026-12-01\t012\t0001234567\t100\t10.25\t1025.00\n"
        "2026-12-01\t315\t0007654321\t3.5\t2\t7.00\n";
    EXPECT_EQ(ReadFileBytes(AccountHistory), first);

    SaveOn(2);   // nothing changed
    std::swap(AccountAt(Lists.Accounts, 1), AccountAt(Lists.Accounts, 2));
    SaveOn(3);   // moved: the same items
    EXPECT_EQ(ReadFileBytes(AccountHistory), first);

    Reprice(1, 2.125);   // now slot 1 is fund 315
    SaveOn(4);
    BlankRecord(Lists.Accounts, 2);   // fund 012 leaves the list
    CountList(Lists.Accounts);
    SaveOn(5);
    ClearListTable(Lists.Accounts);   // the list emptied
    CountList(Lists.Accounts);
    SaveOn(6);
    EXPECT_EQ(ReadFileBytes(AccountHistory), first +
                                                 "2026-12-04\t315\t0007654321\t3.5\t2.125\t7.44\n"
                                                 "2026-12-05\t012\t0001234567\t-\t-\t-\n"
                                                 "2026-12-06\t315\t0007654321\t-\t-\t-\n");
}

TEST_F(HistoryTest, ItemsShownAlikeAreToldApartByTheirOrder) {
    AccountAt(Lists.Accounts, 2) = AccountAt(Lists.Accounts, 1);
    Reprice(2, 20);
    SaveOn(1);
    SaveOn(2);
    EXPECT_EQ(ReadFileBytes(AccountHistory),
              "2026-12-01\t012\t0001234567\t100\t10.25\t1025.00\n"
              "2026-12-01\t012\t0001234567#2\t100\t20\t2000.00\n");
}

// Accounts whose numbers hold "#": the keys a save gives them must stay apart
// from the "#2" of a second account shown alike.
TEST_F(HistoryTest, NoFieldsGiveTwoItemsOneKey) {
    AccountFileBytes({{"012", "A", "0001#2", "1", 1, 800},
                      {"012", "B", "0001", "1", 1, 1000},
                      {"012", "C", "0001", "1", 1, 800},
                      {"012", "D", "0001##", "1", 1, 1},
                      {"012", "E", "0001#", "1", 1, 2},
                      {"012", "F", "0001#", "1", 1, 3}});
    CountList(Lists.Accounts);
    SaveOn(1);
    std::string first = ReadFileBytes(AccountHistory);
    SaveOn(2);
    EXPECT_EQ(ReadFileBytes(AccountHistory), first) << "nothing changed, nothing is written";
    History history = ParseHistory(first);
    std::vector<std::string> keys;
    for (const HistoryRecord& record : history.Records) keys.push_back(record.Second);
    EXPECT_EQ(keys, (std::vector<std::string>{"0001##2", "0001", "0001#2", "0001####", "0001##", "0001###2"}));
    LatestRecords latest;
    for (const HistoryRecord& record : history.Records) ApplyRecord(latest, record);
    EXPECT_EQ(ItemsNow(latest).size(), 6u);
}

// What a history written before "#" was doubled says of two accounts shown
// alike is what a save says of them now.
TEST_F(HistoryTest, AHistoryWrittenBeforeKeepsItsItems) {
    AccountAt(Lists.Accounts, 2) = AccountAt(Lists.Accounts, 1);
    Reprice(2, 20);
    std::string earlier =
        "2026-11-30\t012\t0001234567\t100\t10.25\t1025.00\n"
        "2026-11-30\t012\t0001234567#2\t100\t20\t2000.00\n";
    WriteFileBytes(AccountHistory, earlier);
    SaveOn(1);
    EXPECT_EQ(ReadFileBytes(AccountHistory), earlier);
}

// The day of each save, whatever day the program started on; a clock set back
// files a save under the history's last date, so the dates never go back.
TEST_F(HistoryTest, EachSaveIsDatedWithItsDayAndNeverBeforeTheLastDate) {
    Today = {2026, 12, 1};   // the program started on the first
    SetFixedDate({2026, 12, 2});
    SaveList(Lists.Accounts);
    Reprice(1, 11);
    SetFixedDate({2026, 11, 20});   // the clock went back
    SaveList(Lists.Accounts);
    Reprice(2, 3);
    SetFixedDate({2026, 12, 3});
    SaveList(Lists.Accounts);
    EXPECT_EQ(ReadFileBytes(AccountHistory),
              "2026-12-02\t012\t0001234567\t100\t10.25\t1025.00\n"
              "2026-12-02\t315\t0007654321\t3.5\t2\t7.00\n"
              "2026-12-02\t012\t0001234567\t100\t11\t1100.00\n"
              "2026-12-03\t315\t0007654321\t3.5\t3\t10.50\n");
    // Also in a history that another program wrote, or one written before.
    ForgetListFiles(Lists);
    std::string later = "2027-01-05\t012\t0001234567\t1\t1\t1.00\n";
    WriteFileBytes(AccountHistory, later);
    SaveOn(4);
    EXPECT_EQ(ReadFileBytes(AccountHistory), later + "2027-01-05\t012\t0001234567\t100\t11\t1100.00\n"
                                                     "2027-01-05\t315\t0007654321\t3.5\t3\t10.50\n");
}

// A save that need not read the history still sees what another program
// added to it since: the file is not the one the last save left.
TEST_F(HistoryTest, WhatAnotherProgramAddedIsSeenByTheNextSave) {
    SaveOn(1);
    std::string first = ReadFileBytes(AccountHistory);
    std::string added = "2026-12-02\t012\t0001234567\t1\t1\t1.00\n";
    WriteFileBytes(AccountHistory, first + added);
    SaveOn(3);
    EXPECT_EQ(ReadFileBytes(AccountHistory), first + added + "2026-12-03\t012\t0001234567\t100\t10.25\t1025.00\n");
    WriteFileBytes(AccountHistory, first);   // and when it was cut back
    SaveOn(4);
    EXPECT_EQ(ReadFileBytes(AccountHistory), first);
}

// An ending signal does not wait for a history to be read: the list is saved,
// the save's lines are left out and the end says so.
TEST_F(HistoryTest, AnEndingSignalStopsTheReadOfTheHistory) {
    std::string earlier = "2026-11-30\t012\t0001234567\t1\t1\t1.00\n";
    WriteFileBytes(AccountHistory, earlier);
    EXPECT_EXIT(
        {
            NoteEndSignal(SIGTERM);
            SaveOn(1);
            if (ReadFileBytes("MAIN.ACT") != TableBytes() || ReadFileBytes(AccountHistory) != earlier) std::_Exit(3);
            EndProgram(0);
        },
        ::testing::ExitedWithCode(0),
        "kalvano: MAIN.ACT.history: the history was not kept \\(the program was ending\\)");
}

TEST_F(HistoryTest, TheListFileIsTheSameByteForByteAndTheHistoryIsPrivateAndHoldsNoCode) {
    SaveOn(1);
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), TableBytes());
    struct stat info{};
    ASSERT_EQ(stat(AccountHistory, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // 4952 and 8361 come from the fourth field given to each account in SetUp. Neither run of
    // digits occurs in the other fields, so finding one would mean that field had been written.
    std::string history = ReadFileBytes(AccountHistory);
    EXPECT_EQ(history.find("4952"), std::string::npos);
    EXPECT_EQ(history.find("8361"), std::string::npos);
}

TEST_F(HistoryTest, StocksAreKnownByTheirKindAndSymbol) {
    SetFixedDate({2026, 12, 7});
    BlankRecord(Lists.Stocks, 1);
    Assign(StockAt(Lists.Stocks, 1).Symbol, "IBM");
    StockAt(Lists.Stocks, 1).Shares = Real48FromDouble(10);
    StockAt(Lists.Stocks, 1).Price = Real48FromDouble(151.375);
    StockAt(Lists.Stocks, 1).Value = StockAt(Lists.Stocks, 1).Shares * StockAt(Lists.Stocks, 1).Price;
    StockAt(Lists.Stocks, 2) = StockAt(Lists.Stocks, 1);
    StockAt(Lists.Stocks, 2).Kind = 1;
    StockAt(Lists.Stocks, 2).Price = Real48FromDouble(3.5);
    StockAt(Lists.Stocks, 2).Value = StockAt(Lists.Stocks, 2).Shares * StockAt(Lists.Stocks, 2).Price;
    BlankRecord(Lists.Stocks, 3);
    CountList(Lists.Stocks);
    SaveList(Lists.Stocks);
    EXPECT_EQ(ReadFileBytes(StockHistory),
              "2026-12-07\tStk\tIBM\t10\t151.375\t1513.75\n"
              "2026-12-07\tOpt\tIBM\t10\t3.5\t35.00\n");
}

TEST_F(HistoryTest, ALineCutShortIsSkippedOnReadingAndCutOffByTheNextSave) {
    SaveOn(1);
    std::string whole = ReadFileBytes(AccountHistory);
    // The added tail has no newline, as if a save had stopped in mid-line.
    WriteFileBytes(AccountHistory, whole + "2026-12-02\t012\t00012");
    History history = ParseHistory(ReadFileBytes(AccountHistory));
    EXPECT_EQ(history.Records.size(), 2u);
    EXPECT_EQ(history.Skipped, (std::vector<std::string>{"line 3: cut short (a save was interrupted)"}));

    Reprice(1, 11);
    SaveOn(3);
    // The tail has to go before the new line is added, or the two would run together into one
    // unreadable line.
    EXPECT_EQ(ReadFileBytes(AccountHistory), whole + "2026-12-03\t012\t0001234567\t100\t11\t1100.00\n");
}

TEST(HistoryText, LinesThatAreNoRecordAreSkippedAndSaid) {
    History history = ParseHistory(
        "2026-12-01\t012\t1\t1\t2\t2.00\r\n"   // CR LF, as an editor may leave it
        "\n"
        "2026-12-01\t012\t1\t1\t2\n"
        "2026-13-01\t012\t1\t1\t2\t2.00\n"
        "2026-12-02\t012\t1\tmany\t2\t2.00\n"
        "2026-12-02\t012\t1\t1e3\t2\t2.00\n"   // numbers are plain decimals
        "2026-12-02\t012\t1\t1.\t2\t2.00\n"
        "2026-12-03\t012\t1\t-\t-\t-\n"
        "2026-12-04\t012\t1\t-0.5\t10\t-5.00\n");
    ASSERT_EQ(history.Records.size(), 3u);
    // The carriage return of the first line must not end up in its last field.
    EXPECT_EQ(history.Records[0].Value, "2.00");
    EXPECT_TRUE(IsRemoval(history.Records[1]));
    EXPECT_EQ(history.Skipped, (std::vector<std::string>{"line 3: not six fields", "line 4: no date YYYY-MM-DD",
                                                          "line 5: a number unreadable", "line 6: a number unreadable",
                                                          "line 7: a number unreadable"}));
}

TEST_F(HistoryTest, AHistoryThatCannotBeWrittenNeverStopsTheSaveAndIsSaidAtTheEnd) {
    // A directory under the history's name cannot be opened for writing, whatever rights the user
    // has.
    std::filesystem::create_directory(AccountHistory);
    // Exit code 0 shows that the save came back and the list file was whole, since a difference
    // would exit with 3. The message appears only when EndProgram runs.
    EXPECT_EXIT(
        {
            SaveOn(1);
            if (ReadFileBytes("MAIN.ACT") != TableBytes()) std::_Exit(3);
            EndProgram(0);
        },
        ::testing::ExitedWithCode(0), "kalvano: MAIN.ACT.history: the history was not kept \\(");
}

}   // namespace
