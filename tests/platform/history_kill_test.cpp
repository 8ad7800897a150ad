// SPDX-License-Identifier: MIT
// Saves of a list with a history, killed at random moments. A child saves the
// account list over and over, each save a new generation whose every price is
// its number, and is killed with SIGKILL after a random delay. After each kill
// the list file is a whole generation, the history reads with at most a line
// cut short at its end, and the history's last prices are all of one
// generation: the list file's, or an earlier one when kills came between saves
// and their history lines. The next save that runs to its end brings them level.
//
// KALVANO_KILLS sets the kills (scripts/kill-test runs the long loop).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/files.h"
#include "support/test_lists.h"
#include "portfolio/accounts.h"
#include "portfolio/history.h"
#include "portfolio/table_file.h"
#include "program/own_saves.h"
#include "settings/settings.h"
#include "support/kill_count.h"
#include "support/record_files.h"
#include "support/screen_test.h"

namespace {

constexpr int Items = 12;
constexpr char HistoryName[] = "MAIN.ACT.history";

int Kills() { return KillCount(60); }

void FillGeneration(long generation) {
    ClearListTable(Lists.Accounts);
    for (int slot = 1; slot <= Items; ++slot) {
        FundAccount& account = AccountAt(Lists.Accounts, slot);
        Assign(account.FundNumber, std::to_string(100 + slot));
        Assign(account.AccountNumber, std::to_string(slot));
        account.Shares = Real48FromDouble(slot);
        account.Price = Real48FromDouble(static_cast<double>(generation));
        account.Value = account.Shares * account.Price;
    }
    CountList(Lists.Accounts);
}

// The generation of a whole list file: the price its items all have.
long GenerationOfFile() {
    std::string bytes = ReadFileBytes("MAIN.ACT");
    if (bytes.size() != sizeof(FundAccount) * TableSlots) return -1;
    FundAccount first;
    std::memcpy(&first, bytes.data(), sizeof first);
    long generation = static_cast<long>(Real48ToDouble(first.Price));
    FillGeneration(generation);
    return bytes == std::string(TableBytes(Lists.Accounts)) ? generation : -1;
}

// The generation the history's last lines give every item, or -1 when they differ.
long GenerationOfHistory(const History& history) {
    LatestRecords last;
    for (const HistoryRecord& record : history.Records) ApplyRecord(last, record);
    std::vector<HistoryRecord> latest = ItemsNow(last);
    if (latest.size() != Items) return -1;
    for (const HistoryRecord& item : latest)
        if (item.Price != latest.front().Price) return -1;
    return std::atol(latest.front().Price.c_str());
}

[[noreturn]] void SaveForever(long from) {
    std::string refusal;
    if (!ClaimFolder(refusal, IsOwnSaveName)) _exit(91);
    for (long generation = from;; ++generation) {
        FillGeneration(generation);
        WriteTableAndHistory(Lists.Accounts);
    }
}

class HistoryKillTest : public FreshFolderTest {};

TEST_F(HistoryKillTest, AKilledSaveNeverLosesTheListAndLeavesAtMostALineCutShortAtTheEnd) {
    FillGeneration(1000);
    WriteTableAndHistory(Lists.Accounts);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> delay(0, 3000);
    long saved = 1000, historyBefore = 1000;
    int cut = 0;
    for (int round = 0; round < Kills(); ++round) {
        pid_t child = fork();
        if (child == 0) SaveForever(saved + 1);
        timespec pause{0, delay(random) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        long inFile = GenerationOfFile();
        ASSERT_GE(inFile, saved) << "round " << round << ": the list file is no whole generation";
        History history = ParseHistory(ReadFileBytes(HistoryName));
        ASSERT_LE(history.Skipped.size(), 1u) << "round " << round;
        if (!history.Skipped.empty()) {
            EXPECT_NE(history.Skipped.front().find("cut short"), std::string::npos) << history.Skipped.front();
            ++cut;
        }
        long inHistory = GenerationOfHistory(history);
        EXPECT_TRUE(inHistory >= historyBefore && inHistory <= inFile)
            << "round " << round << ": the history gives " << inHistory << ", the file " << inFile;
        saved = inFile;
        historyBefore = inHistory;
    }
    FillGeneration(saved + 1);
    WriteTableAndHistory(Lists.Accounts);
    History history = ParseHistory(ReadFileBytes(HistoryName));
    EXPECT_TRUE(history.Skipped.empty());
    EXPECT_EQ(GenerationOfHistory(history), saved + 1);
    std::printf("%d kills, %d left a line cut short, %ld generations saved\n", Kills(), cut, saved - 1000);
}

}   // namespace
