// SPDX-License-Identifier: MIT
// Typing into the columns of the account and stock screens: the entry box, the
// keys it takes and refuses, and how the row is drawn again after it.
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
#include "screens/field_entry_fixture.h"
#include "support/screen_test.h"
#include "screens/open_list_screen.h"
#include "core/date.h"

namespace {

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
        RunListStep(State);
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
    RunListStep(State);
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
        RunListStep(State);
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
    // In each pair the wide number overflows its column. The two accounts share a fund, so a yield
    // or price typed in the first also redraws the second row, which must be just as free of old
    // digits.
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
        // The second entry needs no GoTo, because Enter leaves the field cursor where it was.
        Enter(std::string(c.Wide) + "\r");
        Enter(std::string(c.Narrow) + "\r");
        std::string typedRow = RowSpan(4, 3, 78);
        std::string sharingRow = RowSpan(5, 3, 78);
        // Drawing the page anew from the records gives the reference. The rows must be read before
        // this call, since it would wipe out any stale digits.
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
