// SPDX-License-Identifier: MIT
// The list screens (accounts, stocks, and the transfer screen's list): shared
// state, layout, navigation and commands.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "core/real48.h"
#include "portfolio/stocks.h"
#include "screens/list_screens.h"

enum CallStates : uint8_t { Idle = 0, Called = 1, InAccount = 2 };

extern ListScreenMode ScreenMode;
extern int CurrentPage;   // 1 to 4
extern int CurrentItem;   // 1-based; 0 only after the last item was deleted
extern int ShownCount;
extern int FieldCursor;   // 0 row mode, 1 to 8 the field
extern Real48 PortfolioTotal;
extern CallStates CallState;
// The last key read by the list screen loop or by field entry; with ExtendedKey
// set and the code F10, the loop ends.
extern int LastKey;

// Layout
int& CountOfList();   // StockCount or AccountCount, as the screen shows
void Mark();          // the current item's number in Highlight, Normal left current
void Unmark();
int RowOfItem(int item);
bool ItemOnPage(int item);
bool FirstRowOfPage();
bool LastRowOfPage();
void PaintItemNumber();
void PaintRow();
// Draws the fields of an item of the page anew, the rest of its row (all but the
// item number) cleared first, so that nothing of a wider number drawn before
// stays beside a narrower one. In the colours in force; the cursor is moved.
void PaintItemFields(int item);
void PaintPage();
void PaintHeader();
void PaintTotal();
void PaintAccountLegend();
void PaintStockLegend();
void PaintLegendOfScreen();   // the legend of the mode shown
// Writes row content at the cursor: what would pass column 80 is cut, so a wide
// number never wraps onto the next row, and control bytes of a damaged text are
// drawn as blanks instead of moving the cursor.
void WriteInRow(std::string_view text);

// Navigation and commands
void RunAccountScreen();
void RunStockScreen();
void ListCommand(int key);
void MoveUp();
void MoveDown();
void PageUp();
void PageDown();
// The extended keys the list screens act on (the rest are ignored or beeped at).
bool IsListKey(int code);
// True when the whole text reads as a decimal integer: leading blanks, then an
// optional sign, then one or more digits and nothing else.
bool IsWholeNumber(std::string_view text);

// Valuation
void ComputeTotal();

// Field entry and maintenance
void FieldEntry();
void CommitField();       // stores the entry into the field under the cursor and redraws
void StoreField();        // the store alone: parsing, recomputing, spreading
void SpreadFundQuote();   // the current account's price or yield to its whole fund
void AddItem();
void DeleteItem();
void MoveItemUp();
void MoveItemDown();

void ShowOptionCodes();
