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
#include "screens/maintenance.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

namespace {

constexpr int MessageRow = 24;
constexpr int QuestionColumn = 32;
constexpr int FullListPause = 3000;

constexpr char FullListBefore[] = "               YOU HAVE ";
constexpr char FullListAfter[] = " ITEMS.  CAN'T ADD ANY MORE.                 ";
constexpr char DeleteQuestion[] = "  Delete this item? (Y/N) ";

void RepaintCurrentRow(ListScreenState& state) {
    UseScheme(Normal);
    MoveCursor(1, RowOfItem(state, state.CurrentItem));
    ClearToEndOfLine();
    PaintRow(state);
}

void ShowListFull(ListScreenState& state) {
    Beep();
    UseScheme(Highlight);
    MoveCursor(1, MessageRow);
    WriteText(FullListBefore);
    WriteInt(TableSlots, 0);
    WriteText(FullListAfter);
    Pause(FullListPause);
    UseScheme(Normal);
    PaintLegendOfScreen(state);
}

void NameNewItem(ListScreenState& state, int slot) {
    SetFieldString(ShownList(state), slot, KeyField(*ShownList(state).Description), ShownScreen(state).NewItemKey);
}

void SwapItems(ListScreenState& state, int first, int second) { SwapRecords(ShownList(state), first, second); }

// Every later item one slot up, and the blank record behind the list.
void RemoveItem(ListScreenState& state, int item) {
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
    int key = ReadKeyCode();
    return !ExtendedKey && (key == 'y' || key == 'Y');
}

bool IsListItem(const ListScreenState& state, int item) {
    return item >= 1 && item <= CountOfList(state) && item <= TableSlots;
}

}   // namespace

void AddItem(ListScreenState& state) {
    if (state.CallState != Idle) {
        Beep();
        return;
    }
    if (state.ShownCount >= TableSlots || CountOfList(state) >= TableSlots) {
        ShowListFull(state);
        return;
    }
    int page = CountOfList(state) / ItemsPerPage + 1;
    if (page != state.CurrentPage) {
        state.CurrentPage = page;
        PaintPage(state);
    }
    state.FieldCursor = 0;
    CursorOff();
    Unmark(state);
    int& count = CountOfList(state);
    ++count;
    state.CurrentItem = count;
    // The slot already holds the blank record; only its name is new.
    NameNewItem(state, state.CurrentItem);
    RepaintCurrentRow(state);
    Mark(state);
}

void DeleteItem(ListScreenState& state) {
    if (state.CallState != Idle || state.ShownCount == 0 || !IsListItem(state, state.CurrentItem)) {
        Beep();
        return;
    }
    state.FieldCursor = 0;
    int kept = state.CurrentItem;
    if (!AnsweredYes(state)) {
        PaintPage(state);
        return;
    }
    RemoveItem(state, state.CurrentItem);
    int count = CountOfList(state);
    if (kept > count) kept = count;
    state.CurrentItem = kept;
    state.CurrentPage = (state.CurrentItem - 1) / ItemsPerPage + 1;   // truncates: an empty list is on page 1
    state.ShownCount = count;
    PaintPage(state);
    if (count != 0) Unmark(state);
    state.CurrentItem = kept;
    Mark(state);
}

void MoveItemUp(ListScreenState& state) {
    if (state.CallState != Idle || state.CurrentItem <= 1 || !IsListItem(state, state.CurrentItem)) {
        Beep();
        return;
    }
    state.FieldCursor = 0;
    CursorOff();
    SwapItems(state, state.CurrentItem - 1, state.CurrentItem);
    RepaintCurrentRow(state);
    if (FirstRowOfPage(state) && state.CurrentPage != 1) {
        --state.CurrentPage;
        int kept = state.CurrentItem;
        PaintPage(state);
        Unmark(state);
        state.CurrentItem = kept;
    }
    --state.CurrentItem;
    RepaintCurrentRow(state);
    Mark(state);
}

void MoveItemDown(ListScreenState& state) {
    if (state.CallState != Idle || state.CurrentItem >= state.ShownCount || !IsListItem(state, state.CurrentItem) ||
        !IsListItem(state, state.CurrentItem + 1)) {
        Beep();
        return;
    }
    state.FieldCursor = 0;
    CursorOff();
    SwapItems(state, state.CurrentItem, state.CurrentItem + 1);
    RepaintCurrentRow(state);
    if (LastRowOfPage(state) && state.CurrentPage != LastPage) {
        ++state.CurrentPage;
        int kept = state.CurrentItem;
        PaintPage(state);
        state.CurrentItem = kept;
    }
    ++state.CurrentItem;
    RepaintCurrentRow(state);
    Mark(state);
}
