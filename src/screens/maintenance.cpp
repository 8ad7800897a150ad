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
#include "screens/list_screen.h"
#include "screens/list_screens.h"
#include "ui/screen_kit.h"

namespace {

constexpr int ItemsPerPage = 20;
constexpr int LastPage = 4;
constexpr int MessageRow = 24;
constexpr int QuestionColumn = 32;
constexpr int FullListPause = 3000;

constexpr char FullListBefore[] = "               YOU HAVE ";
constexpr char FullListAfter[] = " ITEMS.  CAN'T ADD ANY MORE.                 ";
constexpr char DeleteQuestion[] = "  Delete this item? (Y/N) ";

void RepaintCurrentRow() {
    UseScheme(Normal);
    MoveCursor(1, RowOfItem(CurrentItem));
    ClearToEndOfLine();
    PaintRow();
}

void ShowListFull() {
    Beep();
    UseScheme(Highlight);
    MoveCursor(1, MessageRow);
    WriteText(FullListBefore);
    WriteInt(TableSlots, 0);
    WriteText(FullListAfter);
    Pause(FullListPause);
    UseScheme(Normal);
    PaintLegendOfScreen();
}

void NameNewItem(int slot) { SetFieldString(ShownList(), slot, KeyField(ShownList()), ShownScreen().NewItemKey); }

void SwapItems(int first, int second) { SwapRecords(ShownList(), first, second); }

// Every later item one slot up, and the blank record behind the list.
void RemoveItem(int item) {
    for (int i = item; i < TableSlots; ++i) CopyRecord(ShownList(), i, i + 1);
    BlankRecord(ShownList(), TableSlots);
    int& count = CountOfList();
    if (count > 0) --count;
}

// Y or y typed as a character; a function key with the same code is no answer.
bool AnsweredYes() {
    MoveCursor(QuestionColumn, RowOfItem(CurrentItem));
    UseScheme(Prompt);
    ClearToEndOfLine();
    WriteText(DeleteQuestion);
    UseScheme(Normal);
    int key = ReadKeyCode();
    return !ExtendedKey && (key == 'y' || key == 'Y');
}

bool IsListItem(int item) { return item >= 1 && item <= CountOfList() && item <= TableSlots; }

}   // namespace

void AddItem() {
    if (CallState != Idle) {
        Beep();
        return;
    }
    if (ShownCount >= TableSlots || CountOfList() >= TableSlots) {
        ShowListFull();
        return;
    }
    int page = CountOfList() / ItemsPerPage + 1;
    if (page != CurrentPage) {
        CurrentPage = page;
        PaintPage();
    }
    FieldCursor = 0;
    CursorOff();
    Unmark();
    int& count = CountOfList();
    ++count;
    CurrentItem = count;
    // The slot already holds the blank record; only its name is new.
    NameNewItem(CurrentItem);
    RepaintCurrentRow();
    Mark();
}

void DeleteItem() {
    if (CallState != Idle || ShownCount == 0 || !IsListItem(CurrentItem)) {
        Beep();
        return;
    }
    FieldCursor = 0;
    int kept = CurrentItem;
    if (!AnsweredYes()) {
        PaintPage();
        return;
    }
    RemoveItem(CurrentItem);
    int count = CountOfList();
    if (kept > count) kept = count;
    CurrentItem = kept;
    CurrentPage = (CurrentItem - 1) / ItemsPerPage + 1;   // truncates: an empty list is on page 1
    ShownCount = count;
    PaintPage();
    if (count != 0) Unmark();
    CurrentItem = kept;
    Mark();
}

void MoveItemUp() {
    if (CallState != Idle || CurrentItem <= 1 || !IsListItem(CurrentItem)) {
        Beep();
        return;
    }
    FieldCursor = 0;
    CursorOff();
    SwapItems(CurrentItem - 1, CurrentItem);
    RepaintCurrentRow();
    if (FirstRowOfPage() && CurrentPage != 1) {
        --CurrentPage;
        int kept = CurrentItem;
        PaintPage();
        Unmark();
        CurrentItem = kept;
    }
    --CurrentItem;
    RepaintCurrentRow();
    Mark();
}

void MoveItemDown() {
    if (CallState != Idle || CurrentItem >= ShownCount || !IsListItem(CurrentItem) || !IsListItem(CurrentItem + 1)) {
        Beep();
        return;
    }
    FieldCursor = 0;
    CursorOff();
    SwapItems(CurrentItem, CurrentItem + 1);
    RepaintCurrentRow();
    if (LastRowOfPage() && CurrentPage != LastPage) {
        ++CurrentPage;
        int kept = CurrentItem;
        PaintPage();
        CurrentItem = kept;
    }
    ++CurrentItem;
    RepaintCurrentRow();
    Mark();
}
