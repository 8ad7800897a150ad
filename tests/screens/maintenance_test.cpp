// SPDX-License-Identifier: MIT
// Adding, deleting and moving the items of the account and stock lists.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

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
ListScreenState Screen{&Lists};

// The colour of ordinary list text, which must be back once the delete prompt has gone.
constexpr uint8_t NormalAttr = Attr(14, 1);
constexpr uint8_t HighlightAttr = Attr(0, 5);
constexpr uint8_t PromptAttr = Attr(11, 1);

Real48 R(double value) { return Real48FromDouble(value); }

// Accounts numbered by their description ("Fund 1" ...), so moves can be followed.
void FillAccounts(int count) {
    ClearListTable(Lists.Accounts);
    for (int i = 1; i <= count; ++i) {
        FundAccount& a = AccountAt(Lists.Accounts, i);
        Assign(a.FundNumber, "315");
        Assign(a.Description, "Fund " + std::to_string(i));
        a.Shares = R(i);
        a.Price = R(1);
        a.Value = R(i);
    }
    Lists.Accounts.Count = count;
}

void FillStocks(int count) {
    ClearListTable(Lists.Stocks);
    for (int i = 1; i <= count; ++i) {
        Assign(StockAt(Lists.Stocks, i).Symbol, "S" + std::to_string(i));
        StockAt(Lists.Stocks, i).Shares = R(1);
        StockAt(Lists.Stocks, i).Price = R(i);
    }
    Lists.Stocks.Count = count;
}

std::string DescriptionOf(int slot) { return Text(AccountAt(Lists.Accounts, slot).Description); }

bool IsBlankAccount(int slot) {
    FundAccount saved = AccountAt(Lists.Accounts, slot);
    BlankRecord(Lists.Accounts, slot);
    bool same = std::memcmp(&saved, &AccountAt(Lists.Accounts, slot), sizeof saved) == 0;
    AccountAt(Lists.Accounts, slot) = saved;
    return same;
}

// The first 31 columns of an account row of FillAccounts: number, fund, description.
std::string AccountStart(int item, int fund) {
    // Item is the number shown on the row and fund the original number of the account, and the two
    // differ after a move. The parts are 2 + 5 + 24 = 31 columns wide.
    std::string number = std::to_string(item);
    std::string description = "Fund " + std::to_string(fund);
    return std::string(2 - number.size(), ' ') + number + " 315 " + description +
           std::string(24 - description.size(), ' ');
}

// A row trimmed like Row(): each text at its 1-based column.
std::string Laid(std::initializer_list<std::pair<int, std::string>> texts) {
    std::string row(80, ' ');
    // The blank row is 80 wide and each text replaces as many characters as it has, so the columns
    // after it do not shift.
    for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// Both columns of the item number must be highlighted; a half-drawn marker does not count.
bool Marked(int row) { return AttributeAt(1, row) == HighlightAttr && AttributeAt(2, row) == HighlightAttr; }

// Tests pair this count with Marked: one proves that the marker is on the right row, the other
// that no second one was left behind.
int MarkedRows() {
    int marked = 0;
    for (int row = 4; row <= 23; ++row) marked += Marked(row);
    return marked;
}

class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetListScreens();
        Screen.CallState = Idle;
    }

    void Open(ListScreenMode mode, int page = 1) { OpenListScreen(Screen, mode, page); }

    void GoTo(int item) {
        while (Screen.CurrentItem < item) ListCommand(Screen, ExtendedKey(KeyDown));
        ASSERT_EQ(Screen.CurrentItem, item);
    }
};

TEST_F(MaintenanceTest, InsOnAFullPageShowsTheNextPageWithTheNewItemAlone) {
    FillAccounts(20);
    Open(AccountMode);
    GoTo(5);
    ListCommand(Screen, ExtendedKey(KeyIns));
    EXPECT_EQ(Lists.Accounts.Count, 21);
    EXPECT_EQ(Screen.ShownCount, 21);
    EXPECT_EQ(Screen.CurrentPage, 2);
    EXPECT_EQ(Screen.CurrentItem, 21);
    EXPECT_EQ(Row(4).substr(0, 18), "21 000 New Account");
    EXPECT_TRUE(Marked(4));
    EXPECT_EQ(MarkedRows(), 1);
    for (int row = 5; row <= 23; ++row) EXPECT_EQ(Row(row), "") << row;
    // Everything but the fund number is the blank record's.
    FundAccount expected;
    std::memcpy(&expected, &AccountAt(Lists.Accounts, 21), sizeof expected);
    BlankRecord(Lists.Accounts, 21);
    Assign(AccountAt(Lists.Accounts, 21).FundNumber, "000");
    EXPECT_EQ(std::memcmp(&expected, &AccountAt(Lists.Accounts, 21), sizeof expected), 0);
}

TEST_F(MaintenanceTest, InsOnTheStockScreenAddsXxxWithTheBlankRecordsDate) {
    Today = {1988, 3, 7};
    FillStocks(2);          // blanked, and so dated, on 7 March 1988
    Today = {1989, 1, 2};   // a later date must not reach the new item
    Open(StockMode);
    ListCommand(Screen, ExtendedKey(KeyIns));
    EXPECT_EQ(Lists.Stocks.Count, 3);
    EXPECT_EQ(Screen.CurrentItem, 3);
    EXPECT_EQ(Row(6), Laid({{1, " 3"},
                            {4, "Stk"},
                            {8, "XXX"},
                            {16, "Insert name here"},
                            {37, "     0"},
                            {44, "   0.000"},
                            {53, "   0.000"},
                            {62, "      0.00"},
                            {73, "3/7/88"}}));
    EXPECT_TRUE(Marked(6));
    EXPECT_EQ(MarkedRows(), 1);
}

TEST_F(MaintenanceTest, InsInFieldModeAddsAndEndsInRowMode) {
    FillAccounts(3);
    Open(AccountMode);
    ListCommand(Screen, ExtendedKey(KeyRight));
    ListCommand(Screen, ExtendedKey(KeyRight));
    ListCommand(Screen, ExtendedKey(KeyIns));
    EXPECT_EQ(Screen.FieldCursor, 0);
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_EQ(Screen.CurrentItem, 4);
    EXPECT_EQ(MarkedRows(), 1);
    EXPECT_TRUE(Marked(7));
}

TEST_F(MaintenanceTest, AFullListRefusesInsWithAMessageAndTheLegendReturns) {
    for (ListScreenMode mode : {AccountMode, StockMode}) {
        SetUp();
        if (mode == StockMode)
            FillStocks(80);
        else
            FillAccounts(80);
        Open(mode);
        std::string legend24 = ScreenRowText(24);
        std::string legend25 = ScreenRowText(25);
        FundAccount accounts[TableSlots + 1];
        std::memcpy(accounts, RecordOf(Lists.Accounts, 0), sizeof accounts);
        ListCommand(Screen, ExtendedKey(KeyIns));
        EXPECT_EQ(BeepCount(), 1);
        EXPECT_EQ(mode == StockMode ? Lists.Stocks.Count : Lists.Accounts.Count, 80);
        EXPECT_EQ(std::memcmp(accounts, RecordOf(Lists.Accounts, 0), sizeof accounts), 0);
        int pauses = 0;
        for (const SoundEvent& e : SoundLog()) pauses += e.Kind == SoundKind::Pause && e.Value == 3000;
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(ScreenRowText(24), legend24);
        EXPECT_EQ(ScreenRowText(25), legend25);
        EXPECT_EQ(Screen.CurrentItem, 1);
        EXPECT_TRUE(Marked(4));
    }
}

TEST_F(MaintenanceTest, DeleteAsksAtColumn32AndOnlyYesRemoves) {
    struct Case {
        const char* Name;
        int Key;
        bool Extended;
        bool Removes;
    } cases[] = {
        {"y", 'y', false, true},     {"Y", 'Y', false, true},
        {"n", 'n', false, false},    {"Enter", '\r', false, false},
        {"Esc", 0x1B, false, false}, {"Shift-F6", 0x59, true, false},   // arrives as 0 and 59h, the code of Y

    };
    for (const Case& c : cases) {
        SetUp();
        FillAccounts(10);
        Open(AccountMode);
        GoTo(7);
        PushCheck([] {
            EXPECT_EQ(RowSpan(10, 32, 26), "  Delete this item? (Y/N) ");
            EXPECT_EQ(AttributeAt(32, 10), PromptAttr);
            EXPECT_EQ(AttributeAt(80, 10), PromptAttr);
            EXPECT_EQ(RowSpan(10, 1, 12), " 7 315 Fund ");
        });
        if (c.Extended)
            PressKey(c.Key);
        else
            PushKeys(std::string(1, static_cast<char>(c.Key)));
        ListCommand(Screen, ExtendedKey(KeyDel));
        EXPECT_EQ(PendingKeyBytes(), 0) << c.Name;
        EXPECT_EQ(Lists.Accounts.Count, c.Removes ? 9 : 10) << c.Name;
        EXPECT_EQ(DescriptionOf(7), c.Removes ? "Fund 8" : "Fund 7") << c.Name;
        EXPECT_EQ(Row(10).find("Delete"), std::string::npos) << c.Name;
        EXPECT_EQ(Screen.CurrentItem, c.Removes ? 7 : 1) << c.Name;
        EXPECT_TRUE(Marked(c.Removes ? 10 : 4)) << c.Name;
        EXPECT_EQ(MarkedRows(), 1) << c.Name;
        EXPECT_EQ(AttributeAt(32, 10), NormalAttr) << c.Name;
    }
}

TEST_F(MaintenanceTest, DeleteMovesTheLaterItemsUpAndKeepsTheBlankBehind) {
    FillAccounts(3);
    Open(AccountMode);
    GoTo(2);
    PushKeys("y");
    ListCommand(Screen, ExtendedKey(KeyDel));
    EXPECT_EQ(DescriptionOf(1), "Fund 1");
    EXPECT_EQ(DescriptionOf(2), "Fund 3");
    for (int slot = 3; slot <= TableSlots; ++slot) EXPECT_TRUE(IsBlankAccount(slot)) << slot;
    EXPECT_EQ(Row(5).substr(0, 31), AccountStart(2, 3));
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(RowSpan(1, 70, 10), "      4.00");
}

TEST_F(MaintenanceTest, DeletingTheOnlyItemOfAPageShowsThePreviousPage) {
    FillAccounts(21);
    Open(AccountMode, 2);
    PushKeys("Y");
    ListCommand(Screen, ExtendedKey(KeyDel));
    EXPECT_EQ(Lists.Accounts.Count, 20);
    EXPECT_EQ(Screen.CurrentPage, 1);
    EXPECT_EQ(Screen.CurrentItem, 20);
    EXPECT_TRUE(Marked(23));
    EXPECT_EQ(MarkedRows(), 1);
    EXPECT_TRUE(IsBlankAccount(21));
}

TEST_F(MaintenanceTest, DeletingItem80OfAFullListBlanksTheLastSlot) {
    FillStocks(80);
    Open(StockMode, 4);
    GoTo(80);
    PushKeys("y");
    ListCommand(Screen, ExtendedKey(KeyDel));
    EXPECT_EQ(Lists.Stocks.Count, 79);
    EXPECT_EQ(Text(StockAt(Lists.Stocks, 79).Symbol), "S79");
    EXPECT_EQ(Text(StockAt(Lists.Stocks, 80).Symbol), "@@@");
    EXPECT_EQ(Screen.CurrentPage, 4);
    EXPECT_EQ(Screen.CurrentItem, 79);
    EXPECT_TRUE(Marked(22));
}

TEST_F(MaintenanceTest, DeletingTheOnlyItemEmptiesTheListAndInsStartsAgain) {
    FillAccounts(1);
    Open(AccountMode);
    PushKeys("y");
    ListCommand(Screen, ExtendedKey(KeyDel));
    EXPECT_EQ(Lists.Accounts.Count, 0);
    EXPECT_EQ(Screen.CurrentItem, 0);
    EXPECT_EQ(Screen.CurrentPage, 1);
    EXPECT_EQ(Row(4), "         NOTHING HAS BEEN ENTERED. PRESS <INS> TO ADD ITEMS.");
    EXPECT_EQ(MarkedRows(), 0);
    EXPECT_TRUE(IsBlankAccount(1));
    EXPECT_TRUE(IsBlankAccount(80));
    ListCommand(Screen, ExtendedKey(KeyDel));   // nothing left to delete
    EXPECT_EQ(BeepCount(), 1);
    ListCommand(Screen, ExtendedKey(KeyIns));
    EXPECT_EQ(Lists.Accounts.Count, 1);
    EXPECT_EQ(Screen.CurrentItem, 1);
    EXPECT_EQ(Row(4).substr(0, 18), " 1 000 New Account");
    EXPECT_EQ(Row(4).find("NOTHING"), std::string::npos);
    EXPECT_TRUE(Marked(4));
}

TEST_F(MaintenanceTest, SortKeysMoveTheItemAndItsMarkerAcrossPages) {
    struct Case {
        const char* Name;
        int Item, Key;
        int Page, Row;
        int OtherSlot;   // where the neighbour went
    } cases[] = {
        {"F7 on item 21", 21, KeyF7, 1, 23, 21},
        {"F8 on item 20", 20, KeyF8, 2, 4, 20},
        {"F7 on item 3", 3, KeyF7, 1, 5, 3},
        {"F8 on item 3", 3, KeyF8, 1, 7, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        FillAccounts(25);
        Open(AccountMode, c.Item > 20 ? 2 : 1);
        GoTo(c.Item);
        int target = c.Key == KeyF7 ? c.Item - 1 : c.Item + 1;
        ListCommand(Screen, ExtendedKey(c.Key));
        EXPECT_EQ(DescriptionOf(target), "Fund " + std::to_string(c.Item)) << c.Name;
        EXPECT_EQ(DescriptionOf(c.OtherSlot), "Fund " + std::to_string(target)) << c.Name;
        EXPECT_EQ(Screen.CurrentItem, target) << c.Name;
        EXPECT_EQ(Screen.CurrentPage, c.Page) << c.Name;
        EXPECT_TRUE(Marked(c.Row)) << c.Name;
        EXPECT_EQ(MarkedRows(), 1) << c.Name;
        EXPECT_EQ(Row(c.Row).substr(0, 31), AccountStart(target, c.Item)) << c.Name;
        EXPECT_EQ(Lists.Accounts.Count, 25) << c.Name;
    }
}

TEST_F(MaintenanceTest, SortKeysInFieldModeEndInRowMode) {
    FillAccounts(3);
    Open(AccountMode);
    GoTo(2);
    ListCommand(Screen, ExtendedKey(KeyRight));
    ListCommand(Screen, ExtendedKey(KeyF8));
    EXPECT_EQ(Screen.FieldCursor, 0);
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_EQ(Screen.CurrentItem, 3);
    EXPECT_TRUE(Marked(6));
}

TEST_F(MaintenanceTest, RefusedMaintenanceBeepsAndChangesNothing) {
    struct Case {
        const char* Name;
        int Item, Key;
        CallStates Call;
    } cases[] = {
        {"F7 on the first item", 1, KeyF7, Idle}, {"F8 on the last item", 5, KeyF8, Idle},
        {"Ins during a call", 2, KeyIns, Called}, {"Del during a call", 2, KeyDel, InAccount},
        {"F7 during a call", 2, KeyF7, Called},   {"F8 during a call", 2, KeyF8, InAccount},
    };
    for (const Case& c : cases) {
        SetUp();
        FillAccounts(5);
        Open(AccountMode);
        GoTo(c.Item);
        Screen.CallState = c.Call;
        FundAccount accounts[TableSlots + 1];
        std::memcpy(accounts, RecordOf(Lists.Accounts, 0), sizeof accounts);
        std::string rows;
        for (int row = 3; row <= 25; ++row) rows += ScreenRowText(row);
        ListCommand(Screen, ExtendedKey(c.Key));
        EXPECT_EQ(BeepCount(), 1) << c.Name;
        EXPECT_EQ(std::memcmp(accounts, RecordOf(Lists.Accounts, 0), sizeof accounts), 0) << c.Name;
        EXPECT_EQ(Lists.Accounts.Count, 5) << c.Name;
        EXPECT_EQ(Screen.CurrentItem, c.Item) << c.Name;
        std::string after;
        for (int row = 3; row <= 25; ++row) after += ScreenRowText(row);
        EXPECT_EQ(after, rows) << c.Name;
    }
}

}   // namespace
