// SPDX-License-Identifier: MIT
// The account file and the stock file as the list file tests see them: for each
// list its file, its blank record's bytes and the cases that differ, and a
// fixture that runs in an empty folder with the list cleared.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/real48.h"
#include "support/test_lists.h"
#include "platform/console.h"
#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/list_kinds.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "state/loaders.h"
#include "support/record_files.h"
#include "support/screen_test.h"

inline void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

inline std::string Field(std::string_view text, size_t maximum) { return PStringBytes(text, maximum); }

inline std::string Word(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

struct CountCase {
    std::map<int, std::string> Keys;   // the key field of the slots given; the filler in all others
    int Expected;
};

struct AccountFiles {
    static constexpr ListKind Kind = ListKind::Accounts;
    static constexpr char FileName[] = "MAIN.ACT";
    static constexpr char LowerCaseName[] = "main.act";
    static constexpr int BlankSlot = 7;
    static constexpr char Answer[] = "Y\r";
    static constexpr char Question[] = "Can't find Account File MAIN.ACT - shall I create it ? (Y/N)Y";
    static constexpr int NameColumn = 25;   // where the name and question start, in Normal
    static constexpr size_t KeyOffset = 0;
    static constexpr size_t KeyWidth = 3;
    static constexpr char Filler[] = "123";
    static constexpr size_t ShortSizes[] = {100, 79 * 68};
    static constexpr long FailAfter = 68 * 10;

    static std::string BlankBytes() {
        return Field("END", 3) + Field("New Account            ", 23) + Field("0000000000", 10) + Field("4952", 4) +
               std::string(24, '\0');
    }
    static std::vector<CountCase> CountCases() {
        return {
            {{{1, "END"}}, 0},
            {{{80, "END"}}, 79},
            {{}, 80},
            {{{5, "END"}, {6, "123"}, {9, "END"}}, 4},
            {{{3, "end"}, {4, "EN"}, {5, "End"}}, 80},   // only "END" itself marks the end
        };
    }
    static void Clear() { ClearListTable(Lists.Accounts); }
    static void Load() { LoadAccounts(Lists.Accounts); }
    static void Save() { WriteTableAndHistory(Lists.Accounts); }
    // Three items, one number and one length byte damaged; the count they load with.
    static int FillSavedSlots() {
        for (int slot = 1; slot <= 3; ++slot) {
            Assign(AccountAt(Lists.Accounts, slot).FundNumber, std::to_string(slot * 100));
            Assign(AccountAt(Lists.Accounts, slot).Description, "Fund " + std::to_string(slot));
            AccountAt(Lists.Accounts, slot).Shares = Real48FromDouble(slot * 12.5);
            AccountAt(Lists.Accounts, slot).Price = Real48FromDouble(-0.1 * slot);
        }
        std::memset(&AccountAt(Lists.Accounts, 2).Yield, 0xFF, sizeof(Real48));   // any bit pattern loads
        AccountAt(Lists.Accounts, 3).AccountNumber.Length = 200;                  // a damaged length byte
        return 3;
    }
    static std::string DamagedText() { return Text(AccountAt(Lists.Accounts, 3).AccountNumber); }
    static constexpr char DamagedTextLoaded[] = "0000000000";
};

struct StockFiles {
    static constexpr ListKind Kind = ListKind::Stocks;
    static constexpr char FileName[] = "STOCKS.STK";
    static constexpr char LowerCaseName[] = "stocks.stk";
    static constexpr int BlankSlot = 80;
    static constexpr char Answer[] = "y\r";
    static constexpr char Question[] = "Can't find Stock File STOCKS.STK - shall I create it ? (Y/N)y";
    static constexpr int NameColumn = 23;
    static constexpr size_t KeyOffset = 1;
    static constexpr size_t KeyWidth = 7;
    static constexpr char Filler[] = "ABC";
    static constexpr size_t ShortSizes[] = {79 * 60 + 59};
    static constexpr long FailAfter = 60 * 79;

    // Dated 21 December 2026, the date the headless screen fixes.
    static std::string BlankBytes() {
        return std::string(1, '\0') + Field("@@@", 7) + Field("Insert name here    ", 20) + std::string(12, '\0') +
               Word(2026) + Word(12) + Word(21) + std::string(12, '\0');
    }
    static std::vector<CountCase> CountCases() {
        return {
            {{{1, "@@@"}}, 0},
            {{{80, "@@@"}}, 79},
            {{}, 80},
            {{{2, "@@"}, {3, "@@@@"}, {7, "@@@"}}, 6},
        };
    }
    static void Clear() { ClearListTable(Lists.Stocks); }
    static void Load() { LoadStocks(Lists.Stocks); }
    static void Save() { WriteTableAndHistory(Lists.Stocks); }
    static int FillSavedSlots() {
        StockAt(Lists.Stocks, 1).Kind = 1;
        Assign(StockAt(Lists.Stocks, 1).Symbol, "XYZAB");
        StockAt(Lists.Stocks, 1).Price = Real48FromDouble(17.25);
        StockAt(Lists.Stocks, 1).PriceYear = 2031;
        Assign(StockAt(Lists.Stocks, 2).Symbol, "QRS");
        StockAt(Lists.Stocks, 2).Kind = 9;   // a byte outside its values loads
        std::memset(&StockAt(Lists.Stocks, 2).Value, 0x80, sizeof(Real48));
        StockAt(Lists.Stocks, 2).Name.Length = 255;
        return 2;
    }
    static std::string DamagedText() { return Text(StockAt(Lists.Stocks, 2).Name); }
    static constexpr char DamagedTextLoaded[] = "Insert name here    ";
};

template <typename List>
class ListFileTest : public FreshFolderTest {
protected:
    void SetUp() override {
        FreshFolderTest::SetUp();
        List::Clear();
        TableOf(Lists, List::Kind).Count = -1;
    }

    static int RecordSize() { return Describe(List::Kind).RecordSize; }

    static std::string RecordBytes(int slot) {
        return std::string(RecordOf(TableOf(Lists, List::Kind), slot), static_cast<size_t>(RecordSize()));
    }

    static std::string TableBytes() {
        std::string bytes;
        for (int slot = 1; slot <= TableSlots; ++slot) bytes += RecordBytes(slot);
        return bytes;
    }

    // A file of 80 records: the filler as the key of every slot but those given.
    static std::string FileBytes(const std::map<int, std::string>& keys) {
        std::string bytes;
        for (int slot = 1; slot <= TableSlots; ++slot) {
            auto found = keys.find(slot);
            std::string record = List::BlankBytes();
            record.replace(List::KeyOffset, List::KeyWidth + 1,
                           Field(found == keys.end() ? List::Filler : found->second, List::KeyWidth));
            bytes += record;
        }
        return bytes;
    }
};
