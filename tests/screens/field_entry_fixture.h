// SPDX-License-Identifier: MIT
// Field entry's tests: accounts and stocks added on a fresh screen, the
// marker and field cursor moved to a field, an entry typed there.
#pragma once
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/list_records.h"
#include "portfolio/table_file.h"
#include "support/test_lists.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/list_screens.h"
#include "screens/open_list_screen.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "ui/screen_kit.h"

constexpr uint8_t NormalAttr = Attr(14, 1);
constexpr uint8_t HighlightAttr = Attr(0, 5);

inline Real48 R(double value) { return Real48FromDouble(value); }

inline int AddAccount(const char* fund, double shares, double price, double yield = 1) {
    FundAccount& a = AccountAt(Lists.Accounts, ++Lists.Accounts.Count);
    Assign(a.FundNumber, fund);
    Assign(a.Description, "Fund");
    Assign(a.AccountNumber, "ABC");
    Assign(a.SecurityCode, "1234");
    a.Shares = R(shares);
    a.Price = R(price);
    a.Yield = R(yield);
    a.Value = R(shares * price);
    return Lists.Accounts.Count;
}

inline int AddStock(uint8_t kind, double shares, double price) {
    StockItem& s = StockAt(Lists.Stocks, ++Lists.Stocks.Count);
    s.Kind = kind;
    Assign(s.Symbol, "IBM");
    Assign(s.Name, "Machines");
    s.Shares = R(shares);
    s.Price = R(price);
    s.RefPrice = R(1);
    s.Value = R(shares * price);
    s.PriceYear = 1988;
    s.PriceMonth = 12;
    s.PriceDay = 31;
    return Lists.Stocks.Count;
}

inline bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

inline std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRowText(row));
    return rows;
}

class FieldEntryTest : public TempDirTest {
protected:
    // The list screen's state that the cases drive.
    static inline ListScreenState State{&Lists};

    void SetUp() override {
        TempDirTest::SetUp();
        Reset();
    }

    // A fresh screen and empty lists, for each case of a table.
    void Reset() {
        ResetListScreens();
        State.CallState = Idle;
    }

    void Open(ListScreenMode mode) { OpenListScreen(State, mode); }

    // Moves the marker to the item, then the field cursor to the field.
    void GoTo(int item, int field) {
        while (State.CurrentItem < item) ListCommand(State, ExtendedKey(KeyDown));
        for (int f = 0; f < field; ++f) ListCommand(State, ExtendedKey(KeyRight));
        ASSERT_EQ(State.CurrentItem, item);
        ASSERT_EQ(State.FieldCursor, field);
    }

    // One whole entry: the keys, then FieldEntry, which must use them all.
    void Enter(std::string_view keys) {
        Type(keys);
        RunListStep(State);
        EXPECT_EQ(PendingKeyBytes(), 0);
    }
};
