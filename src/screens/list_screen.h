// The list screens (accounts, stocks, and the transfer screen's list): shared
// state, layout, navigation and commands.
#pragma once
#include <cstdint>
#include "portfolio/real48.h"

enum ListScreenMode : uint8_t { AccountMode = 0, TransferMode = 1, StockMode = 2 };
enum CallStates : uint8_t { Idle = 0, Called = 1, InAccount = 2 };

extern ListScreenMode ScreenMode;
extern int CurrentPage;     // 1 to 4
extern int CurrentItem;     // 1-based; 0 only after the last item was deleted
extern int ShownCount;
extern int FieldCursor;     // 0 row mode, 1 to 8 the field
extern Real48 PortfolioTotal;
extern CallStates CallState;
// The last key read by the list screen loop or by field entry; with ExtendedKey
// set and the code F10, the loop ends.
extern int LastKey;

extern const int ColumnPositions[3][9];   // [mode][field 1..8]
extern const int FieldWidths[3][9];
extern const char* const KindNames[2];

// Layout
int RowOfItem(int item);
bool ItemOnPage(int item);
bool FirstRowOfPage();
bool LastRowOfPage();
void PaintItemNumber();
void PaintRow();
void PaintPage();
void PaintHeader();
void PaintTotal();
void PaintAccountLegend();
void PaintStockLegend();

// Navigation and commands
void RunAccountScreen();
void RunStockScreen();
void ListCommand(int key);
void MoveUp();
void MoveDown();
void PageUp();
void PageDown();

// Valuation
void RevalueAccount(int item);
void PriceFromValue(int item);
void RevalueStock(int item);
void ComputeTotal();

// Field entry and maintenance
void FieldEntry();
void AddItem();
void DeleteItem();
void MoveItemUp();
void MoveItemDown();

void ShowOptionCodes();
