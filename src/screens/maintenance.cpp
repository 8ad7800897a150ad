// SPDX-License-Identifier: MIT
// Adding, deleting and moving the items of the account and stock lists. The
// order of a list is the user's own; nothing here sorts or revalues.
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/list_kinds.h"
#include "screens/command_table.h"
#include "screens/maintenance.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

namespace {

// Edits the list that the shown screen works on, reached through ShownList and CountOfList, so the
// same code serves accounts and stocks. Each command first checks that no call is under way and
// that its item is valid, and otherwise refuses with a beep. It then changes the records, adjusts
// CurrentItem and CurrentPage, and redraws, in that order, because the painting functions read the
// state they are given. Items are numbered from 1 to TableSlots, and the slots behind the list are
// kept blank.
constexpr int MessageRow = 24;
constexpr int QuestionColumn = 32;
constexpr int FullListPause = 3000;

constexpr char FullListBefore[] = "               YOU HAVE ";
constexpr char FullListAfter[] = " ITEMS.  CAN'T ADD ANY MORE.                 ";
constexpr char DeleteQuestion[] = "  Delete this item? (Y/N) ";

void ShowListFull(ListScreenState& state) {
    Beep();
    UseScheme(Highlight);
    MoveCursor(1, MessageRow);
    WriteText(FullListBefore);
    WriteInt(TableSlots, 0);
    WriteText(FullListAfter);
    Pause(FullListPause);
    UseScheme(Normal);
    state.LegendCovered = true;
}

void NameNewItem(ListScreenState& state, int slot) {
    SetFieldString(ShownList(state), slot, KeyField(*ShownList(state).Description), ShownScreen(state).NewItemKey);
}

void SwapItems(ListScreenState& state, int first, int second) { SwapRecords(ShownList(state), first, second); }

// Every later item one slot up, and the blank record behind the list.
void RemoveItem(ListScreenState& state, int item) {
    // Runs upwards so that each record is read before it is overwritten: deleting item 3 copies 4
    // into 3, then 5 into 4. Blanking the last slot afterwards removes its duplicate and keeps a
    // blank record ready for AddItem.
    for (int i = item; i < TableSlots; ++i) CopyRecord(ShownList(state), i, i + 1);
    BlankRecord(ShownList(state), TableSlots);
    int& count = CountOfList(state);
    if (count > 0) --count;
}

// Y or y typed as a character; a function key with the same code is no answer.
bool AnsweredYes(ListScreenState& state) {
    MoveCursor(QuestionColumn, RowOfItem(state, state.CurrentItem));
    UseScheme(Prompt);
    ClearToEndOfLine();
    WriteText(DeleteQuestion);
    UseScheme(Normal);
    KeyPress key = ReadKeyCode();
    return IsCharacterKey(key, 'y') || IsCharacterKey(key, 'Y');
}

bool IsListItem(const ListScreenState& state, int item) {
    // The second upper bound keeps a count larger than the table from leading to a slot beyond it.
    // Item 0, left by an emptied list, is refused too.
    return item >= 1 && item <= CountOfList(state) && item <= TableSlots;
}

}   // namespace

bool AddItem(ListScreenState& state) {
    if (state.CallState != Idle) return Refused();
    if (state.ShownCount >= TableSlots || CountOfList(state) >= TableSlots) {
        ShowListFull(state);
        return false;
    }
    state.CurrentPage = CountOfList(state) / ItemsPerPage + 1;
    state.FieldCursor = 0;
    int& count = CountOfList(state);
    ++count;
    state.CurrentItem = count;
    // The slot already holds the blank record; only its name is new.
    NameNewItem(state, state.CurrentItem);
    return true;
}

// A refused deletion leaves the marker on the first item of the page.
bool DeleteItem(ListScreenState& state) {
    if (state.CallState != Idle || state.ShownCount == 0 || !IsListItem(state, state.CurrentItem)) return Refused();
    state.FieldCursor = 0;
    if (!AnsweredYes(state)) {
        state.CurrentItem = (state.CurrentPage - 1) * ItemsPerPage + 1;
        return true;
    }
    int kept = state.CurrentItem;
    RemoveItem(state, state.CurrentItem);
    int count = CountOfList(state);
    if (kept > count) kept = count;
    state.CurrentItem = kept;
    state.CurrentPage = (state.CurrentItem - 1) / ItemsPerPage + 1;   // truncates: an empty list is on page 1
    state.ShownCount = count;
    return true;
}

// The item changes place with the one above it; the marker goes with it, onto
// the page before where it was the first of its page.
bool MoveItemUp(ListScreenState& state) {
    if (state.CallState != Idle || state.CurrentItem <= 1 || !IsListItem(state, state.CurrentItem)) return Refused();
    state.FieldCursor = 0;
    SwapItems(state, state.CurrentItem - 1, state.CurrentItem);
    if (FirstRowOfPage(state) && state.CurrentPage != 1) --state.CurrentPage;
    --state.CurrentItem;
    return true;
}

bool MoveItemDown(ListScreenState& state) {
    if (state.CallState != Idle || state.CurrentItem >= state.ShownCount || !IsListItem(state, state.CurrentItem) ||
        !IsListItem(state, state.CurrentItem + 1))
        return Refused();
    state.FieldCursor = 0;
    SwapItems(state, state.CurrentItem, state.CurrentItem + 1);
    if (LastRowOfPage(state) && state.CurrentPage != LastPage) ++state.CurrentPage;
    ++state.CurrentItem;
    return true;
}
