// SPDX-License-Identifier: MIT
// Typing into the columns of the account and stock screens: the entry box, the
// keys it takes and refuses, what is stored, recomputed, spread and redrawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/test_lists.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/field_entry.h"
#include "screens/list_commands.h"
#include "screens/list_layout.h"
#include "screens/maintenance.h"
#include "screens/report.h"
#include "screens/list_screens.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"
#include "screens/open_list_screen.h"
#include "core/date.h"

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState State{&Lists};

constexpr uint8_t NormalAttr = Attr(14, 1);
constexpr uint8_t HighlightAttr = Attr(0, 5);

Real48 R(double value) { return Real48FromDouble(value); }

int AddAccount(const char* fund, double shares, double price, double yield = 1) {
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

int AddStock(uint8_t kind, double shares, double price) {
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

bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRowText(row));
    return rows;
}

class FieldEntryTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Reset();
    }

    // A fresh screen and empty lists, for each case of a table.
    void Reset() {
        ResetHeadlessScreen();
        SetDefaultSettings();
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        Lists.Accounts.Count = 0;
        Lists.Stocks.Count = 0;
        State.CallState = Idle;
    }

    void Open(ListScreenMode mode) { OpenListScreen(State, mode); }

    // Moves the marker to the item, then the field cursor to the field.
    void GoTo(int item, int field) {
        while (State.CurrentItem < item) ListCommand(State, KeyDown);
        for (int f = 0; f < field; ++f) ListCommand(State, KeyRight);
        ASSERT_EQ(State.CurrentItem, item);
        ASSERT_EQ(State.FieldCursor, field);
    }

    // One whole entry: the keys, then FieldEntry, which must use them all.
    void Enter(std::string_view keys) {
        Type(keys);
        FieldEntry(State);
        EXPECT_EQ(PendingKeyBytes(), 0);
    }
};

TEST_F(FieldEntryTest, SharesTypedAtAPriceGiveTheValueAndTheTotal) {
    AddAccount("315", 0, 10);
    AddAccount("042", 5, 2);
    Open(AccountMode);
    EXPECT_EQ(RowSpan(1, 70, 10), "     10.00");
    GoTo(1, 5);
    Enter("12\r");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Shares, R(12));
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(120));
    EXPECT_EQ(RowSpan(4, 48, 8), "    12.0");
    EXPECT_EQ(RowSpan(4, 70, 10), "    120.00");
    EXPECT_EQ(RowSpan(1, 70, 10), "    130.00");
    for (int column = 48; column < 56; ++column) EXPECT_EQ(AttributeAt(column, 4), NormalAttr) << column;
    EXPECT_EQ(CursorColumn(), 48);
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(FieldEntryTest, ValueTypedSetsThePriceOnlyWhenThereAreShares) {
    struct Case {
        double Shares;
        const char* Price;
        const char* Total;
    } cases[] = {
        {40, " 25.00", "   1000.00"},
        {0, "  7.00", "      0.00"},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", c.Shares, 7);
        Open(AccountMode);
        GoTo(1, 8);
        Enter("1000\r");
        EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(1000)) << c.Shares;
        EXPECT_EQ(RowSpan(4, 63, 6), c.Price) << c.Shares;
        EXPECT_EQ(RowSpan(4, 70, 10), "   1000.00") << c.Shares;
        EXPECT_EQ(RowSpan(1, 70, 10), c.Total) << c.Shares;
    }
}

TEST_F(FieldEntryTest, APriceReachesTheFundOnEveryPageButOnlyTheShownRowsAreRedrawn) {
    for (int i = 1; i <= 25; ++i) AddAccount(i == 2 || i == 22 ? "315" : "042", i, 1);
    Open(AccountMode);
    GoTo(2, 7);
    std::vector<std::string> before = Screen();
    Enter("20\r");
    for (int i = 1; i <= 25; ++i) {
        bool shares = i == 2 || i == 22;
        EXPECT_EQ(AccountAt(Lists.Accounts, i).Price, R(shares ? 20 : 1)) << i;
        EXPECT_EQ(AccountAt(Lists.Accounts, i).Value, R(shares ? i * 20 : i)) << i;
    }
    std::vector<std::string> after = Screen();
    for (int row = 2; row <= 25; ++row)
        if (row != 5) {
            EXPECT_EQ(after[row - 1], before[row - 1]) << "row " << row;
        }
    EXPECT_EQ(RowSpan(5, 63, 6), " 20.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "     40.00");
    ListCommand(State, KeyPgDn);
    EXPECT_EQ(RowSpan(5, 63, 6), " 20.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "    440.00");
}

TEST_F(FieldEntryTest, QuotesAreSharedOnlyByTheVerySameFundNumber) {
    struct Case {
        const char* Current;
        const char* Other;
        int Field;
        bool Shared;
    } cases[] = {
        {"315", "315", 7, true},  {"315", "315", 6, true},  {"31", "31 ", 7, false},  {"31 ", "31", 6, false},
        {"abc", "ABC", 7, false}, {"Abc", "abc", 6, false}, {"000", "000", 7, false}, {"000", "000", 6, false},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount(c.Current, 2, 1, 1);
        AddAccount(c.Other, 3, 1, 1);
        Open(AccountMode);
        GoTo(1, c.Field);
        Enter("9\r");
        std::string label = std::string("'") + c.Current + "' to '" + c.Other + "' field " + std::to_string(c.Field);
        double expected = c.Shared ? 9 : 1;
        const FundAccount& other = AccountAt(Lists.Accounts, 2);
        EXPECT_EQ(c.Field == 7 ? other.Price : other.Yield, R(expected)) << label;
        EXPECT_EQ(other.Value, R(c.Field == 7 ? 3 * expected : 3)) << label;
        EXPECT_EQ(RowSpan(5, 57, 5), c.Field == 6 && c.Shared ? " 9.00" : " 1.00") << label;
        EXPECT_EQ(RowSpan(5, 63, 6), c.Field == 7 && c.Shared ? "  9.00" : "  1.00") << label;
    }
}

TEST_F(FieldEntryTest, AnEmptyPriceEntryStillSpreadsTheCurrentQuote) {
    AddAccount("315", 1, 7);
    AddAccount("315", 2, 1);
    Open(AccountMode);
    GoTo(1, 7);
    Enter("5\b\r");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Price, R(7));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Price, R(7));
    EXPECT_EQ(AccountAt(Lists.Accounts, 2).Value, R(14));
    EXPECT_EQ(RowSpan(4, 63, 6), "  7.00");
    EXPECT_EQ(RowSpan(5, 70, 10), "     14.00");
    EXPECT_EQ(RowSpan(1, 70, 10), "     21.00");
}

TEST_F(FieldEntryTest, ARefusedAccountNumberChangesNothingAndShowsTheOldValue) {
    struct Case {
        int Field;
        const char* Keys;
        int Beeps;
    } cases[] = {
        {5, "12a\r", 1},   {5, "12 \r", 1}, {6, "1e39\r", 1}, {7, ".5\r", 1},
        {7, "-1e39\r", 1}, {8, "5.\r", 0},  {8, "   \r", 0},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 4, 10, 2);
        AddAccount("315", 1, 3, 1);
        FundAccount saved[3];
        std::memcpy(saved, RecordOf(Lists.Accounts, 0), sizeof saved);
        Open(AccountMode);
        std::vector<std::string> before = Screen();
        GoTo(1, c.Field);
        Enter(c.Keys);
        std::string label = std::to_string(c.Field) + " '" + c.Keys + "'";
        EXPECT_TRUE(SameBytes(saved, RecordOf(Lists.Accounts, 0), sizeof saved)) << label;
        EXPECT_EQ(Screen(), before) << label;
        EXPECT_EQ(BeepCount(), c.Beeps) << label;
    }
}

TEST_F(FieldEntryTest, ARefusedStockNumberKeepsTheValueAndTheDate) {
    for (int field : {4, 5, 6}) {
        Reset();
        AddStock(0, 100, 2);
        StockItem saved = StockAt(Lists.Stocks, 1);
        Open(StockMode);
        std::string before = ScreenRowText(4);
        GoTo(1, field);
        Enter("1..2\r");
        EXPECT_TRUE(SameBytes(&saved, &StockAt(Lists.Stocks, 1), sizeof saved)) << field;
        EXPECT_EQ(ScreenRowText(4), before) << field;
        EXPECT_EQ(BeepCount(), 1) << field;
    }
}

TEST_F(FieldEntryTest, TheKindIsAnOptionOnlyForAnEntryBeginningWithO) {
    struct Case {
        const char* Keys;
        uint8_t Kind;
    } cases[] = {{"o\r", 1}, {"O\r", 1}, {"Opt\r", 1}, {"S\r", 0}, {"s\r", 0}, {"X\r", 0}, {" o\r", 0}};
    for (const Case& c : cases) {
        Reset();
        AddStock(static_cast<uint8_t>(1 - c.Kind), 1, 1);
        Open(StockMode);
        GoTo(1, 1);
        Enter(c.Keys);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).Kind, c.Kind) << c.Keys;
        EXPECT_EQ(RowSpan(4, 4, 3), c.Kind == 1 ? "Opt" : "Stk") << c.Keys;
    }
}

TEST_F(FieldEntryTest, StockSharesOrPriceRevalueAndDateTheItemToday) {
    struct Case {
        int Field;
        const char* Keys;
        const char* Shown;   // the typed column, at its own position
        int Column;
        const char* Value;
    } cases[] = {
        {4, "50\r", "    50", 37, "    100.00"},
        {6, "2.5\r", "   2.500", 53, "    250.00"},
    };
    for (const Case& c : cases) {
        Reset();
        Today = {1988, 3, 7};
        AddStock(0, 100, 2);
        Open(StockMode);
        GoTo(1, c.Field);
        Enter(c.Keys);
        EXPECT_EQ(RowSpan(4, c.Column, static_cast<int>(std::strlen(c.Shown))), c.Shown) << c.Field;
        EXPECT_EQ(RowSpan(4, 62, 10), c.Value) << c.Field;
        // The shorter date covers the whole of the old 12/31/88.
        EXPECT_EQ(RowSpan(4, 73, 8), "3/7/88  ") << c.Field;
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceYear, 1988);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceMonth, 3);
        EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceDay, 7);
    }
}

TEST_F(FieldEntryTest, AReferencePriceTypedKeepsTheValueAndTheDate) {
    AddStock(0, 100, 2);
    Open(StockMode);
    GoTo(1, 5);
    Enter("3.25\r");
    EXPECT_EQ(StockAt(Lists.Stocks, 1).RefPrice, R(3.25));
    EXPECT_EQ(StockAt(Lists.Stocks, 1).Value, R(200));
    EXPECT_EQ(StockAt(Lists.Stocks, 1).PriceMonth, 12);
    EXPECT_EQ(RowSpan(4, 44, 8), "   3.250");
}

TEST_F(FieldEntryTest, TheBoxIsAsWideAsTheFieldAndAFullFieldBeeps) {
    AddAccount("315", 1, 1);
    Open(AccountMode);
    GoTo(1, 2);
    PushKeys("ABCDEFGHIJKLMNOPQRSTUVWX");   // 24 characters into 23 columns
    PushCheck([] {
        EXPECT_EQ(RowSpan(4, 8, 24), "ABCDEFGHIJKLMNOPQRSTUVW ");
        for (int column = 8; column <= 30; ++column) EXPECT_EQ(AttributeAt(column, 4), HighlightAttr) << column;
        EXPECT_EQ(AttributeAt(31, 4), NormalAttr);
        EXPECT_EQ(AttributeAt(7, 4), NormalAttr);
    });
    Enter("\r");
    EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).Description), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(BeepCount(), 1);
    for (int column = 8; column <= 30; ++column) EXPECT_EQ(AttributeAt(column, 4), NormalAttr) << column;
}

TEST_F(FieldEntryTest, BackspaceErasesInsideTheBox) {
    AddAccount("315", 1, 1);
    Open(AccountMode);
    GoTo(1, 5);
    PushKeys("5");
    PushCheck([] {
        EXPECT_EQ(RowSpan(4, 48, 8), "5       ");
        EXPECT_EQ(CursorColumn(), 49);
    });
    PushKeys("7\b");
    PushCheck([] {
        EXPECT_EQ(RowSpan(4, 48, 8), "5       ");
        EXPECT_EQ(AttributeAt(49, 4), HighlightAttr);
        EXPECT_EQ(CursorColumn(), 49);
    });
    Enter("\b\b9\r");
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Shares, R(9));
    EXPECT_EQ(BeepCount(), 1);   // the second Backspace found the entry empty
}

TEST_F(FieldEntryTest, KeysDuringAnEntry) {
    struct Case {
        const char* Keys;
        double Shares;
        int Beeps;
    } cases[] = {
        {"12\b3\r", 13, 0},
        {"1\x1b"
         "2\r",
         12, 1},   // Esc beeps, the entry goes on
        {"1\t\x01"
         "2\r",
         12, 2},   // other control keys beep
        {"1\x80"
         "2\r",
         12, 1},                        // bytes beyond the printable range beep
        {"1\b\b\r", 4, 1},              // empty again: nothing stored
        {"123456789\r", 12345678, 1},   // the ninth character finds the field full
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 4, 0);
        Open(AccountMode);
        GoTo(1, 5);
        Enter(c.Keys);
        EXPECT_EQ(AccountAt(Lists.Accounts, 1).Shares, R(c.Shares)) << c.Keys;
        EXPECT_EQ(BeepCount(), c.Beeps) << c.Keys;
    }
}

TEST_F(FieldEntryTest, AFirstKeyThatStartsNoEntry) {
    struct Case {
        const char* Name;
        int Key;
        bool Extended;
        int Beeps;
    } cases[] = {
        {"Esc", 0x1B, false, 1},   {"Tab", 0x09, false, 1},    {"0x80", 0x80, false, 1},
        {"Enter", 0x0D, false, 0}, {"Home", KeyHome, true, 1}, {"End", KeyEnd, true, 1},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 4, 1);
        Open(AccountMode);
        GoTo(1, 2);
        std::vector<std::string> before = Screen();
        if (c.Extended)
            PressKey(c.Key);
        else
            PushKeys(std::string(1, static_cast<char>(c.Key)));
        FieldEntry(State);
        EXPECT_EQ(BeepCount(), c.Beeps) << c.Name;
        EXPECT_EQ(Screen(), before) << c.Name;
        EXPECT_EQ(AttributeAt(8, 4), NormalAttr) << c.Name;
        EXPECT_EQ(State.FieldCursor, 2) << c.Name;
        EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).Description), "Fund") << c.Name;
    }
}

// A paste far beyond the field's room: one beep for the keys that find the
// field full, sounded when no key waits behind them, and none of the keys
// after them lost.
TEST_F(FieldEntryTest, KeysBeyondTheRoomOfAFieldCostOneBeepABacklog) {
    AddAccount("315", 4, 0);
    Open(AccountMode);
    GoTo(1, 1);
    PushKeys(std::string(5000, '7'));
    PushCheck([] { EXPECT_EQ(BeepCount(), 1); });
    PushKeys("88");   // typed after the beep: another backlog, another beep
    PushCheck([] { EXPECT_EQ(BeepCount(), 2); });
    PushKeys("\b1");
    Enter("9\r");   // the room made again takes the 1; the 9 beeps as the entry ends
    EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).FundNumber), "771");
    EXPECT_EQ(BeepCount(), 3);
    EXPECT_EQ(SoundLog().size(), 3 * 7u) << "the three beeps' tones and pauses, and no pause between the keys";

    // Down ends the entry: the owed beep sounds before the marker moves.
    AddAccount("042", 1, 1);
    Open(AccountMode);
    GoTo(1, 1);
    ClearSoundLog();
    PushKeys("12345");
    PressKey(KeyDown);
    FieldEntry(State);
    EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).FundNumber), "123");
    EXPECT_EQ(State.CurrentItem, 2);
    EXPECT_EQ(BeepCount(), 1);
}

TEST_F(FieldEntryTest, TheSecurityCodeIsNeverShownInTheClear) {
    AddAccount("315", 1, 1);
    Open(AccountMode);
    GoTo(1, 4);
    PushKeys("98");
    PushCheck([] { EXPECT_EQ(RowSpan(4, 43, 4), "**  "); });
    Enter("765\r");
    EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).SecurityCode), "9876");
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(RowSpan(4, 43, 4), "****");
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(ScreenRowText(row).find("98"), std::string::npos) << ScreenRowText(row);
        EXPECT_EQ(ScreenRowText(row).find("76"), std::string::npos) << ScreenRowText(row);
    }
}

TEST_F(FieldEntryTest, AnArrowStoresTheEntryAndThenMoves) {
    struct Case {
        const char* Name;
        int Item, Field, Arrow;
        int ToItem, ToField, Beeps;
    } cases[] = {
        {"Down", 1, 2, KeyDown, 2, 2, 0}, {"Down on the last item", 2, 2, KeyDown, 2, 2, 1},
        {"Up", 2, 2, KeyUp, 1, 2, 0},     {"Right", 1, 2, KeyRight, 1, 3, 0},
        {"Left", 1, 2, KeyLeft, 1, 1, 0}, {"Left from field 1", 1, 1, KeyLeft, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 1, 1);
        AddAccount("315", 1, 1);
        Open(AccountMode);
        GoTo(c.Item, c.Field);
        PushKeys("7");
        PressKey(c.Arrow);
        FieldEntry(State);
        const FundAccount& typed = AccountAt(Lists.Accounts, c.Item);
        EXPECT_EQ(c.Field == 1 ? Text(typed.FundNumber) : Text(typed.Description), "7") << c.Name;
        EXPECT_EQ(State.CurrentItem, c.ToItem) << c.Name;
        EXPECT_EQ(State.FieldCursor, c.ToField) << c.Name;
        EXPECT_EQ(BeepCount(), c.Beeps) << c.Name;
        if (c.ToField != 0) {
            EXPECT_EQ(CursorRow(), RowOfItem(State, c.ToItem)) << c.Name;
            EXPECT_EQ(CursorColumn(), ListScreenLayouts[AccountMode].Columns[c.ToField].Column) << c.Name;
        } else {
            EXPECT_EQ(AttributeAt(1, 4), HighlightAttr) << c.Name;
        }
    }
}

TEST_F(FieldEntryTest, WideResultsShowAsStarsRatherThanCutAtTheRightEdgeOfTheRow) {
    AddAccount("315", 0, 1);
    AddAccount("042", 1, 1);
    Open(AccountMode);
    std::string second = ScreenRowText(5);
    GoTo(1, 8);
    Enter("1234567890E5\r");   // the eleventh and twelfth characters: one beep for both
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Value, R(1234567890));
    // It needs two columns more than the price leaves it with a blank between.
    EXPECT_EQ(RowSpan(4, 69, 12), " ********** ");
    EXPECT_EQ(ScreenRowText(5), second);
}

// A number wider than its column runs on over the gap or the next column; typed
// again narrower, its row must read as if freshly drawn, with no stale digits
// next to the new number (they would read as part of it), on the typed row
// and on the rows that share the fund's quote.
TEST_F(FieldEntryTest, ANarrowerNumberLeavesNothingOfAWiderOneBehind) {
    struct Case {
        ListScreenMode Mode;
        int Field;
        const char* Wide;
        const char* Narrow;
    } cases[] = {
        {AccountMode, 5, "12345678", "5"},   {AccountMode, 6, "999.9", "5"}, {AccountMode, 7, "1234.5", "1"},
        {AccountMode, 8, "1234567890", "9"}, {StockMode, 4, "-99999", "5"},  {StockMode, 5, "99999.9", "1"},
        {StockMode, 6, "600000", "500"},
    };
    for (const Case& c : cases) {
        Reset();
        AddAccount("315", 1, 1);
        AddAccount("315", 2, 1);
        AddStock(0, 1, 1);
        Open(c.Mode);
        GoTo(1, c.Field);
        Enter(std::string(c.Wide) + "\r");
        Enter(std::string(c.Narrow) + "\r");
        std::string typedRow = RowSpan(4, 3, 78);
        std::string sharingRow = RowSpan(5, 3, 78);
        PaintPage(State);
        EXPECT_EQ(typedRow, RowSpan(4, 3, 78)) << c.Mode << " field " << c.Field;
        EXPECT_EQ(sharingRow, RowSpan(5, 3, 78)) << c.Mode << " field " << c.Field;
        EXPECT_EQ(BeepCount(), 0) << c.Mode << " field " << c.Field;
    }
}

// The whole screen run: F10 typed inside an entry is not the end of the screen.
TEST_F(FieldEntryTest, FunctionKeysDuringAnEntryAreIgnoredAndF10FirstLeaves) {
    AddAccount("315", 4, 2);
    State.CurrentPage = 1;
    for (int i = 0; i < 5; ++i) PressKey(KeyRight);
    PushKeys("5");
    for (int key : {KeyF10, KeyIns, KeyDel, KeyPgDn, KeyF1, KeyHome}) PressKey(key);
    PushKeys("0\r");
    PressKey(KeyF10);
    RunAccountScreen(State);
    EXPECT_EQ(PendingKeyBytes(), 0);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(Lists.Accounts.Count, 1);
    EXPECT_EQ(State.CallState, Idle);
    EXPECT_EQ(AccountAt(Lists.Accounts, 1).Shares, R(50));
    std::string file = ReadFileBytes("MAIN.ACT");
    ASSERT_EQ(file.size(), 80u * sizeof(FundAccount));
    EXPECT_TRUE(SameBytes(file.data(), &AccountAt(Lists.Accounts, 1), sizeof(FundAccount)));
}

}   // namespace
