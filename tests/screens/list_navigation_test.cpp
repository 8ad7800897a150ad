// SPDX-License-Identifier: MIT
// The list screens' keys: marker and field cursor moves, page turns, the call
// state with its requests, the option codes help, printing and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/typed_number.h"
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

namespace {

// The list screen's state that the cases of this file drive.
ListScreenState Screen{&Lists};

// The colour that tells a marked item number from the others. MarkedRows finds the marker by this
// attribute alone, so it has to stay equal to the highlight that the screen draws.
constexpr uint8_t HighlightAttr = Attr(0, 5);

void PutAccount(int slot, const char* fund, const char* number, const char* code) {
    FundAccount& a = AccountAt(Lists.Accounts, slot);
    Assign(a.FundNumber, fund);
    Assign(a.Description, "Fund");
    Assign(a.AccountNumber, number);
    Assign(a.SecurityCode, code);
    a.Shares = Real48FromDouble(10);
    a.Price = Real48FromDouble(2.5);
    a.Value = Real48FromDouble(25);
}

void PutStock(int slot, uint8_t kind, const char* symbol) {
    StockItem& s = StockAt(Lists.Stocks, slot);
    s.Kind = kind;
    Assign(s.Symbol, symbol);
    Assign(s.Name, "Name");
}

void FillList(ListScreenMode mode, int count) {
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    Lists.Accounts.Count = Lists.Stocks.Count = 0;
    for (int i = 1; i <= count; ++i) {
        if (mode == StockMode)
            PutStock(i, 0, "IBM");
        else
            PutAccount(i, "315", "7305516", "4321");
    }
    (mode == StockMode ? Lists.Stocks.Count : Lists.Accounts.Count) = count;
}

// Screen is shared by the tests and outlives each of them, so the call state is put back to Idle
// before the list opens.
void OpenScreen(ListScreenMode mode) {
    Screen.CallState = Idle;
    OpenListScreen(Screen, mode);
}

// Returns every highlighted row instead of the first one found, so a marker left behind on its old
// row fails the comparison as surely as a missing one.
std::vector<int> MarkedRows() {
    std::vector<int> rows;
    // Rows 4 to 23 hold the 20 items of a page: item 21 stands on row 4 of page 2 and item 25 on
    // row 8.
    for (int row = 4; row <= 23; ++row)
        if (AttributeAt(1, row) == HighlightAttr) rows.push_back(row);
    return rows;
}

// Joins the text and the attributes of all 25 rows into one string, so a comparison also notices a
// change of colour without a change of text. The text cursor is not part of it and needs its own
// checks.
std::string WholeScreen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) {
        all += ScreenRowText(row);
        for (int column = 1; column <= 80; ++column) all += static_cast<char>(AttributeAt(column, row));
    }
    return all;
}

// Right-aligns an item number in two columns, as the list shows it: 1 becomes a blank and \"1\",
// 21 stays as it is.
std::string TwoColumns(int number) { return (number < 10 ? " " : "") + std::to_string(number); }

// The round brackets matter: they build count copies of key, while braces would build a list of
// the two numbers. Times(19, KeyDown) takes the marker from item 1 to item 20.
std::vector<int> Times(int count, int key) { return std::vector<int>(static_cast<size_t>(count), key); }
// Takes the first list by value, so the append works on a copy of its own and calls can be nested
// inside the case table.
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ListNavigation : public ::testing::Test {
protected:
    // Also called by hand before each case of the table below, since gtest runs it once per test.
    // The beep count must be back at 0 afterwards, which the loop asserts before it sends the key
    // under test.
    void SetUp() override {
        ResetHeadlessScreen();
        SetDefaultSettings();
    }
};

TEST_F(ListNavigation, MarkerAndFieldCursorMoveByTheRulesAndRefusedKeysBeepAndChangeNothing) {
    struct Case {
        const char* Name;
        ListScreenMode Mode;
        int Count;
        std::vector<int> Before;   // keys that bring the screen to the case
        int Key;
        bool Beeps;
        int Page, Item, Field;
        int MarkedRow;      // row whose item number is highlighted; 0 for none
        int CursorColumn;   // of the visible text cursor; 0 when it is off
    };
    const Case cases[] = {
        {"Down within the page", AccountMode, 5, {}, KeyDown, false, 1, 2, 0, 5, 0},
        {"Down on item 20 of 25 turns to page 2", AccountMode, 25, Times(19, KeyDown), KeyDown, false, 2, 21, 0, 4, 0},
        {"Down on the last item", AccountMode, 25, Then({KeyPgDn}, Times(4, KeyDown)), KeyDown, true, 2, 25, 0, 8, 0},
        {"Down on item 80", AccountMode, 80, Then(Times(3, KeyPgDn), Times(19, KeyDown)), KeyDown, true, 4, 80, 0, 23,
         0},
        {"Up on item 21 goes back to item 20", AccountMode, 25, {KeyPgDn}, KeyUp, false, 1, 20, 0, 23, 0},
        {"Up on item 1", AccountMode, 25, {}, KeyUp, true, 1, 1, 0, 4, 0},
        {"PgDn on exactly 20 items", AccountMode, 20, {}, KeyPgDn, true, 1, 1, 0, 4, 0},
        {"PgDn with 21 items shows item 21", AccountMode, 21, Times(5, KeyDown), KeyPgDn, false, 2, 21, 0, 4, 0},
        {"PgDn on page 4", AccountMode, 80, Times(3, KeyPgDn), KeyPgDn, true, 4, 61, 0, 4, 0},
        {"PgUp on page 1", AccountMode, 25, {KeyDown}, KeyPgUp, true, 1, 2, 0, 5, 0},
        {"PgUp lands on the first item of the page before",
         AccountMode,
         60,
         {KeyPgDn, KeyPgDn, KeyDown},
         KeyPgUp,
         false,
         2,
         21,
         0,
         4,
         0},
        {"PgDn with the field cursor on Price of item 5", AccountMode, 25, Then(Times(4, KeyDown), Times(7, KeyRight)),
         KeyPgDn, false, 2, 21, 7, 0, 63},
        {"PgUp in field mode keeps the column", AccountMode, 25, Then({KeyPgDn}, Times(3, KeyRight)), KeyPgUp, false, 1,
         1, 3, 0, 32},
        {"Down across pages in field mode keeps the column", AccountMode, 25,
         Then(Times(19, KeyDown), Times(2, KeyRight)), KeyDown, false, 2, 21, 2, 0, 8},
        {"Up across pages in field mode keeps the column",
         AccountMode,
         25,
         {KeyPgDn, KeyRight},
         KeyUp,
         false,
         1,
         20,
         1,
         0,
         4},
        {"Down in field mode within the page", AccountMode, 5, Times(5, KeyRight), KeyDown, false, 1, 2, 5, 0, 48},
        {"Down in field mode on the last item", AccountMode, 5, Then(Times(4, KeyDown), {KeyRight}), KeyDown, true, 1,
         5, 1, 0, 4},
        {"Right enters field mode on field 1", AccountMode, 5, {}, KeyRight, false, 1, 1, 1, 0, 4},
        {"Right on the account screen reaches the value", AccountMode, 5, Times(7, KeyRight), KeyRight, false, 1, 1, 8,
         0, 70},
        {"Right past the account value", AccountMode, 5, Times(8, KeyRight), KeyRight, true, 1, 1, 8, 0, 70},
        {"Right on the stock screen reaches the price", StockMode, 5, Times(5, KeyRight), KeyRight, false, 1, 1, 6, 0,
         53},
        {"Right on the stock screen stops at the price", StockMode, 5, Times(6, KeyRight), KeyRight, true, 1, 1, 6, 0,
         53},
        {"Left goes back one field", StockMode, 5, Times(3, KeyRight), KeyLeft, false, 1, 1, 2, 0, 8},
        {"Left from field 1 returns to row mode", AccountMode, 5, {KeyDown, KeyRight}, KeyLeft, false, 1, 2, 0, 5, 0},
        {"Left in row mode", AccountMode, 5, {}, KeyLeft, true, 1, 1, 0, 4, 0},
        {"Down on the stock screen turns the page", StockMode, 25, Times(19, KeyDown), KeyDown, false, 2, 21, 0, 4, 0},
        {"Up on an empty list", AccountMode, 0, {}, KeyUp, true, 1, 1, 0, 0, 0},
        {"Down on an empty list", AccountMode, 0, {}, KeyDown, true, 1, 1, 0, 0, 0},
        {"PgUp on an empty list", StockMode, 0, {}, KeyPgUp, true, 1, 1, 0, 0, 0},
        {"PgDn on an empty list", StockMode, 0, {}, KeyPgDn, true, 1, 1, 0, 0, 0},
        {"Left on an empty list", AccountMode, 0, {}, KeyLeft, true, 1, 1, 0, 0, 0},
        {"Right on an empty list", StockMode, 0, {}, KeyRight, true, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        FillList(c.Mode, c.Count);
        OpenScreen(c.Mode);
        for (int key : c.Before) ListCommand(Screen, ExtendedKey(key));
        ASSERT_EQ(BeepCount(), 0) << c.Name << ": the keys before the case";
        std::string before = WholeScreen();

        ListCommand(Screen, ExtendedKey(c.Key));

        EXPECT_EQ(BeepCount(), c.Beeps ? 1 : 0) << c.Name;
        if (c.Beeps) {
            EXPECT_EQ(WholeScreen(), before) << c.Name << ": a refused key changes nothing";
        }
        EXPECT_EQ(Screen.CurrentPage, c.Page) << c.Name;
        EXPECT_EQ(Screen.CurrentItem, c.Item) << c.Name;
        EXPECT_EQ(Screen.FieldCursor, c.Field) << c.Name;
        EXPECT_EQ(MarkedRows(), c.MarkedRow ? std::vector<int>{c.MarkedRow} : std::vector<int>{}) << c.Name;
        EXPECT_EQ(Console.CursorVisible, c.CursorColumn != 0) << c.Name;
        if (c.CursorColumn != 0) {
            EXPECT_EQ(CursorColumn(), c.CursorColumn) << c.Name;
            EXPECT_EQ(CursorRow(), RowOfItem(Screen, c.Item)) << c.Name;
        }
        EXPECT_EQ(RowSpan(4, 1, 2), c.Count ? TwoColumns(c.Page * 20 - 19) : "  ") << c.Name << ": the page shown";
    }
}

// Blanks may come first, then one sign, then at least one digit up to the end of the text. So \"
// -0\" passes, while \" -\" has no digit, \"- 1\" has a blank after the sign and \"12 \" has one
// at the end.
TEST(WholeNumber, ReadsInFullAsADecimalIntegerWithLeadingBlanksAndASign) {
    struct Case {
        const char* Text;
        bool Whole;
    } cases[] = {
        {"012", true},  {"7", true},    {"  12", true}, {"-7", true},   {"+3", true},   {" -0", true},
        {"12A", false}, {"", false},    {"   ", false}, {"+", false},   {" -", false},  {"1 2", false},
        {"12 ", false}, {"USA", false}, {"1.5", false}, {"--1", false}, {"0x1", false}, {"- 1", false},
    };
    // The quotes in the message make leading and trailing blanks visible when a case fails.
    for (const Case& c : cases) EXPECT_EQ(IsWholeNumber(c.Text), c.Whole) << '"' << c.Text << '"';
}

// The whole screens, run with a key script in a folder of their own, so that F10
// saves there. No serial port is open, so commands go nowhere but row 2 still
// echoes them.
class ListScreens : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetListScreens();
        UseScheme(Normal);
    }

    // One key of a script and what must be seen once the screen has handled it; State is the call
    // state after the key, not before.
    struct Step {
        int Key;
        std::string Echo;   // row 2 after the key; empty when nothing was sent
        bool Beeps;
        CallStates State;
    };

    // Runs the screen over the steps and then F10, checking each step as it
    // happens: row 2 is blanked before every key, so it shows only what that
    // key sent.
    void RunSteps(void (*screen)(ListScreenState&), const std::vector<Step>& steps) {
        // The beep count up to the last finished step. The checks refer to this local and run
        // while screen(Screen) is active, so it has to live until that call returns.
        int beeps = 0;
        // Cells counts rows from 0, so index 1 is row 2 of the screen.
        auto blankEchoRow = [] {
            for (auto& cell : Console.Cells[1]) cell.Char = ' ';
        };
        // Runs before the first key and clears what opening the screen may have left on row 2.
        PushCheck(blankEchoRow);
        // The whole script is queued here, before the screen starts; nothing is checked until the
        // screen reads its way through the queue.
        for (size_t i = 0; i < steps.size(); ++i) {
            PressKey(steps[i].Key);
            // The index is captured by value because the check runs after this loop has ended; a
            // reference to i would no longer be valid then.
            PushCheck([&, i] {
                const Step& s = steps[i];
                EXPECT_EQ(Row(2), s.Echo) << "step " << i + 1;
                EXPECT_EQ(BeepCount() - beeps, s.Beeps ? 1 : 0) << "step " << i + 1;
                EXPECT_EQ(Screen.CallState, s.State) << "step " << i + 1;
                // Moves the baseline on, so the next step counts its own beep and not those of
                // earlier steps.
                beeps = BeepCount();
                blankEchoRow();
            });
        }
        // F10 leaves the screen, which lets the call below return once the steps are done.
        PressKey(KeyF10);
        screen(Screen);
        // Anything left in the queue would mean that the screen ended before it had read the whole
        // script.
        EXPECT_EQ(PendingKeyBytes(), 0);
    }

    // ATDT dials with tones, and the closing semicolon returns the modem to command state after
    // dialling, so that more digits can be sent during the same call.
    static std::string Dialled(const std::string& text) { return "ATDT" + text + ";"; }
    static std::string PhoneCall() { return Dialled(Text(Settings.PhoneNumber)); }

    // The bytes a saved table must have: the raw records from slot 1 on, since slot 0 holds no
    // item. All TableSlots records count, the blank ones behind the last item too.
    template <typename Record>
    static std::string TableBytes(const Record* table) {
        return std::string(reinterpret_cast<const char*>(&table[1]), sizeof(Record) * TableSlots);
    }
};

TEST_F(ListScreens, AccountCallSendsTheRequestsOfEachFundAndEnablesPurchaseInformationOnlyAfterABalance) {
    PutAccount(1, "012", "7305516", "4321");
    PutAccount(2, "USA", "X57-680", "88");
    PutAccount(3, "12A", "555", "1");
    PutAccount(4, "ONE", "AB1", "77");
    Lists.Accounts.Count = 4;
    Screen.CurrentPage = 1;
    RunSteps(RunAccountScreen, {
                                   {KeyF4, "", true, Idle},
                                   {KeyF2, "", true, Idle},
                                   {KeyF3, "", true, Idle},
                                   {KeyF1, PhoneCall(), false, Called},
                                   {KeyF1, "", true, Called},
                                   {KeyF4, "", true, Called},
                                   {KeyF5, "", true, Called},
                                   {KeyF6, "", true, Called},
                                   {KeyF2,
                                    Dialled("*1*012*7305516*"
                                            "****"
                                            "#"),
                                    false, Called},
                                   {KeyF4, "", true, Called},
                                   {KeyF3,
                                    Dialled("*2*012*7305516*"
                                            "****"
                                            "#"),
                                    false, InAccount},
                                   {KeyF4, Dialled("*22#"), false, InAccount},
                                   {KeyF5, Dialled("*23#"), false, InAccount},
                                   {KeyF6, Dialled("*28#"), false, InAccount},
                                   {KeyDown, "", false, InAccount},
                                   {KeyF2, "", true, InAccount},
                                   {KeyF3,
                                    Dialled("*3*957680*"
                                            "**"
                                            "#"),
                                    false, InAccount},
                                   {KeyDown, "", false, InAccount},
                                   {KeyF9, "ATH0;", false, Idle},
                                   {KeyF4, "", true, Idle},
                                   {KeyF1, PhoneCall(), false, Called},
                                   {KeyF2, "", false, Called},
                                   {KeyF3, "", false, InAccount},
                                   {KeyF4, Dialled("*22#"), false, InAccount},
                                   {KeyDown, "", false, InAccount},
                                   {KeyF2,
                                    Dialled("*1*00*221*"
                                            "**"
                                            "#"),
                                    false, InAccount},
                                   {KeyF3,
                                    Dialled("*2*00*221*"
                                            "**"
                                            "#"),
                                    false, InAccount},
                               });
    EXPECT_EQ(Row(2), "ATH0;") << "F10 hangs up";
    EXPECT_EQ(ReadFileBytes("MAIN.ACT"), std::string(::TableBytes(Lists.Accounts))) << "F10 saves the accounts";
}

// F1 on an empty list sends nothing yet still enters Called without a beep. A second F1 is then
// refused as during any call, and F9 sends the hang-up all the same.
TEST_F(ListScreens, EmptyAccountListTakesTheCallWithoutDialling) {
    Screen.CurrentPage = 1;
    RunSteps(RunAccountScreen, {
                                   {KeyF1, "", false, Called},
                                   {KeyF1, "", true, Called},
                                   {KeyF9, "ATH0;", false, Idle},
                               });
}

TEST_F(ListScreens, StockCallLogsInAndQuotesStocksAndOptionsSwitchingTheQuoteMode) {
    PutStock(1, 0, "IBM");
    PutStock(2, 1, "IBMEJ");
    PutStock(3, 0, "BRK.A");
    Lists.Stocks.Count = 3;
    Assign(Settings.QuoteAccountNumber, "AB-12q");
    Assign(Settings.QuoteSecurityCode, "7316");
    Screen.CurrentPage = 3;   // the stock screen always opens on page 1
    RunSteps(RunStockScreen, {
                                 {KeyF2, "", true, Idle},
                                 {KeyF3, "", true, Idle},
                                 {KeyF5, "", true, Idle},
                                 {KeyF6, "", true, Idle},
                                 {KeyF1, PhoneCall(), false, Called},
                                 {KeyF2,
                                  Dialled("*40*2212*"
                                          "****"
                                          "#"),
                                  false, Called},
                                 {KeyF3, Dialled("432261#"), false, Called},
                                 {KeyDown, "", false, Called},
                                 {KeyF3, Dialled("*41*4322613251#"), false, Called},
                                 {KeyDown, "", false, Called},
                                 {KeyF3, Dialled("*40*22725221#"), false, Called},
                                 {KeyF5, "", true, Called},
                                 {KeyF6, "", true, Called},
                                 {KeyF1, "", true, Called},
                                 {KeyF9, "ATH0;", false, Idle},
                                 {KeyF3, "", true, Idle},
                             });
    EXPECT_EQ(Row(2), "ATH0;");
    EXPECT_EQ(ReadFileBytes("STOCKS.STK"), std::string(::TableBytes(Lists.Stocks))) << "F10 saves the stocks";
}

TEST_F(ListScreens, KeysOutsideTheCommandSetAreIgnoredWithoutASound) {
    for (int i = 1; i <= 3; ++i) PutAccount(i, "315", "1", "2");
    Lists.Accounts.Count = 3;
    Screen.CurrentPage = 1;
    std::string opened;
    PushCheck([&] { opened = WholeScreen(); });
    Type("a\r\x1B ");
    for (int key : {int{KeyHome}, int{KeyEnd}, 0x54 /* Shift-F1 */, 0x85 /* F11 */}) PressKey(key);
    PushCheck([&] { EXPECT_EQ(WholeScreen(), opened); });
    PressKey(KeyF10);
    RunAccountScreen(Screen);
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(ListScreens, AltPPrintsThenReturnsToTheSamePageWithItsFirstItemCurrent) {
    for (int i = 1; i <= 25; ++i) PutAccount(i, "315", "1", "2");
    Lists.Accounts.Count = 25;
    Screen.CurrentPage = 1;
    PressKey(KeyPgDn);
    PressKey(KeyDown);
    PressKey(KeyDown);
    PressKey(KeyAltP);
    Type("F");
    Type("report\r");
    PushCheck([] {
        EXPECT_EQ(Screen.CurrentPage, 2);
        EXPECT_EQ(Screen.CurrentItem, 21);
        EXPECT_EQ(MarkedRows(), std::vector<int>{4});
        EXPECT_EQ(RowSpan(8, 1, 2), "25");
        EXPECT_EQ(RowSpan(1, 30, 15), "ACCOUNT SCREEN:");
        EXPECT_EQ(RowSpan(24, 1, 8), "F1:Call ");
        EXPECT_EQ(RowSpan(25, 1, 4), "Ins:");
        EXPECT_FALSE(Console.CursorVisible);
    });
    PressKey(KeyF10);
    RunAccountScreen(Screen);
    EXPECT_NE(ReadFileBytes("report.prn"), "");
}

// Index 0 is row 1. Entries 1 and 24 are empty because the border covers those rows, and the
// example in row 23 agrees with the tables: E is a May call and J stands for 50, 150 or 250.
const char* const HelpLines[25] = {
    "",
    "                        OPTION EXPIRATION DATE CODES",
    "",
    "                MONTH   CALL   PUT           MONTH   CALL   PUT",
    "              ==================================================",
    "                 JAN     A      M             JUL     G      S",
    "                 FEB     B      N             AUG     H      T",
    "                 MAR     C      O             SEP     I      U",
    "                 APR     D      P             OCT     J      V",
    "                 MAY     E      Q             NOV     K      W",
    "                 JUN     F      R             DEC     L      X",
    "",
    "                          OPTION STRIKE PRICE CODES",
    "",
    "    PRICES   CODE        PRICES   CODE        PRICES   CODE       PRICES   CODE",
    "================================================================================",
    "  5  105  205  A      30  130  230  F      55  155  255  K      80  180  280  P",
    " 10  110  210  B      35  135  235  G      60  160  260  L      85  185  285  Q",
    " 15  115  215  C      40  140  240  H      65  165  265  M      90  190  290  R",
    " 20  120  220  D      45  145  245  I      70  170  270  N      95  195  295  S",
    " 25  125  225  E      50  150  250  J      75  175  275  O     100  200  300  T",
    "",
    "   Use Stock Symbol+Date Code+Price Code.   EXAMPLE: IBM May 150 Call = IBMEJ",
    "",
    "                Strike any key to return to Stock Screen...",
};

// The help text with the double box drawn over rows 1 to 24.
std::string BoxedHelpRow(int row) {
    std::string text = HelpLines[row - 1];
    // Pads each line to the full width, so that back() below is column 80 and the comparison
    // covers the blanks as well.
    text.resize(80, ' ');
    if (row == 25) return text;
    if (row == 1 || row == 24) {
        // The bytes are the double-line characters of code page 437: CD is the horizontal line, C9
        // and C8 are the left corners, BB and BC the right ones.
        text = std::string(80, '\xCD');
        text.front() = row == 1 ? '\xC9' : '\xC8';
        text.back() = row == 1 ? '\xBB' : '\xBC';
        return text;
    }
    // The sides overwrite columns 1 and 80, so the full-width line of equals signs loses its first
    // and last character.
    text.front() = text.back() = '\xBA';
    return text;
}

TEST_F(ListScreens, OptionCodesHelpShowsTheTablesInABoxAndAnyKeyReturnsToTheStockScreen) {
    for (int i = 1; i <= 25; ++i) PutStock(i, 0, "IBM");
    Lists.Stocks.Count = 25;
    PressKey(KeyDown);
    PressKey(KeyF4);
    PushCheck([] {
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRowText(row), BoxedHelpRow(row)) << "row " << row;
        EXPECT_TRUE(Console.CursorVisible) << "the cursor shows while the help is up";
        EXPECT_EQ(AttributeAt(40, 2), Attr(14, 1));
    });
    PressKey(KeyPgDn);   // an extended key: taken whole by the help, not by the list
    PushCheck([] {
        EXPECT_EQ(Screen.CurrentPage, 1);
        EXPECT_EQ(Screen.CurrentItem, 1);
        EXPECT_EQ(MarkedRows(), std::vector<int>{4});
        EXPECT_EQ(RowSpan(1, 29, 13), "STOCK SCREEN:");
        EXPECT_EQ(RowSpan(3, 1, 6), " # S/O");
        EXPECT_EQ(RowSpan(24, 1, 9), "F1:Call  ");
        EXPECT_FALSE(Console.CursorVisible);
        EXPECT_EQ(BeepCount(), 0);
    });
    PressKey(KeyF10);
    RunStockScreen(Screen);
}

}   // namespace
