// SPDX-License-Identifier: MIT
// Saves killed at random moments. A child process saves the account, stock or
// settings file over and over, each save a new generation whose every record
// carries its number, and is killed with SIGKILL after a random delay. After
// each kill the file must be exactly the generation saved last or the one the
// child was saving, and the folder may hold only the file, the folder's lock
// file and at most one temporary file: each child starts as the program does,
// taking the folder and removing what killed saves left behind.
//
// KALVANO_KILLS sets the kills per file (scripts/kill-test runs the long loop).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "files_fixture.h"
#include "support/test_lists.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "program/own_saves.h"
#include "settings/settings.h"
#include "support/kill_count.h"
#include "support/screen_test.h"
#include "support/record_files.h"

namespace {

constexpr int DefaultKillsPerFile = 120;

int KillsPerFile() { return KillCount(DefaultKillsPerFile); }

// --- the three files, each with its contents of a generation ---

std::string AccountTableBytes() { return std::string(TableBytes(Lists.Accounts)); }

void FillAccounts(long generation) {
    ClearListTable(Lists.Accounts);
    for (int slot = 1; slot <= TableSlots; ++slot) {
        FundAccount& account = AccountAt(Lists.Accounts, slot);
        Assign(account.FundNumber, std::to_string(slot));
        Assign(account.Description, "gen " + std::to_string(generation) + " slot " + std::to_string(slot));
        account.Shares = Real48FromDouble(static_cast<double>(generation));
        account.Value = Real48FromDouble(static_cast<double>(generation * 100 + slot));
    }
}

std::string StockTableBytes() { return std::string(TableBytes(Lists.Stocks)); }

void FillStocks(long generation) {
    ClearListTable(Lists.Stocks);
    for (int slot = 1; slot <= TableSlots; ++slot) {
        StockItem& item = StockAt(Lists.Stocks, slot);
        Assign(item.Symbol, "S" + std::to_string(slot));
        Assign(item.Name, "gen " + std::to_string(generation));
        item.PriceDay = static_cast<uint16_t>(generation);
        item.Shares = Real48FromDouble(static_cast<double>(generation));
    }
}

void FillSettings(long generation) {
    SetDefaultSettings();
    Assign(Settings.PhoneNumber, "555-" + std::to_string(generation));
    Assign(Settings.InitString, "M" + std::to_string(generation));
    Settings.DialSpeed = static_cast<uint8_t>(50 + generation % 200);
}

struct SavedFile {
    const char* Label;
    const char* Name;
    void (*Fill)(long generation);
    std::string (*Contents)();
    void (*Save)();
};

const SavedFile SavedFiles[] = {
    {"AccountFile", "MAIN.ACT", FillAccounts, AccountTableBytes, [] { WriteTableAndHistory(Lists.Accounts); }},
    {"StockFile", "STOCKS.STK", FillStocks, StockTableBytes, [] { WriteTableAndHistory(Lists.Stocks); }},
    {"SettingsFile", "kv53.cnf", FillSettings, [] { return BytesOf(Settings); }, SaveSettings},
};

void PrintTo(const SavedFile& file, std::ostream* out) { *out << file.Name; }

std::string ContentsOf(const SavedFile& file, long generation) {
    file.Fill(generation);
    return file.Contents();
}

// --- the child that saves ---

// Takes the folder as the program does at its start, then reports each
// generation on the pipe before saving it, and saves it.
[[noreturn]] void SaveForever(const SavedFile& file, long from, int report) {
    ResetConsole();
    std::string refusal;
    if (!ClaimFolder(refusal, IsOwnSaveName)) _exit(91);
    for (long generation = from;; ++generation) {
        file.Fill(generation);
        if (write(report, &generation, sizeof generation) != sizeof generation) _exit(90);
        file.Save();
    }
}

// The last generation the child began to save, or `before` when it began none.
long LastReported(int report, long before) {
    long last = before, generation = 0;
    while (read(report, &generation, sizeof generation) == sizeof generation) last = generation;
    return last;
}

void SleepMicroseconds(long microseconds) {
    timespec pause{microseconds / 1000000, (microseconds % 1000000) * 1000};
    nanosleep(&pause, nullptr);
}

long MicrosecondsOfOneSave(const SavedFile& file) {
    constexpr int Saves = 10;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Saves; ++i) {
        file.Fill(i);
        file.Save();
    }
    auto spent = std::chrono::steady_clock::now() - start;
    return std::max<long>(50, std::chrono::duration_cast<std::chrono::microseconds>(spent).count() / Saves);
}

struct KillRound {
    bool Killed;   // ended by our SIGKILL, not on its own
    long Saving;   // the generation it was saving when killed
    long Saved;    // the one before
};

KillRound KillOneChild(const SavedFile& file, long saved, long delayMicroseconds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {false, saved, saved};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        SaveForever(file, saved + 1, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    SleepMicroseconds(delayMicroseconds);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    long saving = LastReported(pipeEnds[0], saved);
    close(pipeEnds[0]);
    bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return {killed, saving, saving - 1 < saved ? saved : saving - 1};
}

class SaveKillTest : public FreshFolderTest, public ::testing::WithParamInterface<SavedFile> {};

TEST_P(SaveKillTest, AKilledSaveLeavesTheOldOrTheNewFileWholeAndNoLitter) {
    const SavedFile& file = GetParam();
    const std::string temporaryStart = "." + std::string(file.Name) + ".";
    auto isOwnTemporary = [&](const std::string& name) {
        return IsTemporaryName(name) && name.rfind(temporaryStart, 0) == 0;
    };
    long oneSave = MicrosecondsOfOneSave(file);
    const long firstGeneration = 1000;
    std::string start = ContentsOf(file, firstGeneration);
    file.Save();

    std::mt19937 random(20261221);
    // Kills land anywhere from before the first save to a few saves in.
    std::uniform_int_distribution<long> delay(0, 4 * oneSave + 500);
    long saved = firstGeneration;
    int kills = 0, leftovers = 0, inTheMiddle = 0;
    const int wanted = KillsPerFile();
    for (int round = 0; round < wanted; ++round) {
        KillRound result = KillOneChild(file, saved, delay(random));
        ASSERT_TRUE(result.Killed) << "the saving child ended on its own";
        ++kills;
        std::string now = ReadFileBytes(file.Name);
        std::string old = ContentsOf(file, result.Saved);
        std::string fresh = ContentsOf(file, result.Saving);
        ASSERT_TRUE(now == old || now == fresh)
            << "round " << round << ": " << file.Name << " is neither generation " << result.Saved << " nor "
            << result.Saving << " (" << now.size() << " bytes, first difference at byte "
            << std::mismatch(now.begin(), now.end(), old.begin(), old.end()).first - now.begin() << ")";
        if (now == old && result.Saving != result.Saved) ++inTheMiddle;
        saved = now == fresh ? result.Saving : result.Saved;
        std::vector<std::string> names = Entries();
        int temporaries = static_cast<int>(std::count_if(names.begin(), names.end(), isOwnTemporary));
        names.erase(std::remove_if(names.begin(), names.end(), isOwnTemporary), names.end());
        std::vector<std::string> expected = {file.Name, FolderLockName};
        std::sort(expected.begin(), expected.end());
        ASSERT_TRUE(temporaries <= 1 && (names == expected || names == std::vector<std::string>{file.Name}))
            << "round " << round << ": litter beside " << file.Name << " (" << temporaries << " temporary files)";
        leftovers += temporaries;
    }
    // The next start removes the leftover, a save that runs to its end leaves
    // none, and the end of the program takes the lock file away.
    std::string refusal;
    ASSERT_TRUE(ClaimFolder(refusal, IsOwnSaveName)) << refusal;
    file.Fill(saved + 1);
    file.Save();
    ReleaseFolder();
    EXPECT_EQ(ReadFileBytes(file.Name), ContentsOf(file, saved + 1));
    EXPECT_EQ(Entries(), std::vector<std::string>{file.Name});
    std::printf(
        "%s: %d kills, %d while a save was under way (old file kept), %d leftover temporary files, "
        "one save %ld us\n",
        file.Name, kills, inTheMiddle, leftovers, oneSave);
    EXPECT_EQ(kills, wanted);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, SaveKillTest, ::testing::ValuesIn(SavedFiles),
                         [](const ::testing::TestParamInfo<SavedFile>& info) { return info.param.Label; });

}   // namespace
