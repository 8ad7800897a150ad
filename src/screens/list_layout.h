// SPDX-License-Identifier: MIT
// Drawing of the list screens, and what only a list screen has beside the
// list's own description: where each field stands on screen and in a report,
// the title and headings. One row a screen mode; the transfer screen shows the
// account list. The legends are read from the keys' tables (list_commands.h).
#pragma once
#include <string>
#include <string_view>

#include "core/pstring.h"
#include "portfolio/list_table.h"
#include "screens/list_state.h"

// A report cell right-aligned in its width, or with this width one blank and then the text.
constexpr int AfterOneBlank = 0;

struct ScreenColumn {
    const char* Field;   // its name in the list's description; null for the item number
    int Column;          // where it starts on screen
    int ReportWidth;     // of its cell in a report line
    int TitleColumn;     // where the field's title starts on the heading row
};

constexpr int ScreenFields = 8;
constexpr int ItemsPerPage = 20;
constexpr int LastPage = 4;   // four pages show all 80 slots

struct ListScreenLayout {
    ListKind Kind;
    int TitleColumn;
    const char* Title;
    const char* NumberTitle;       // over the item numbers
    const ScreenColumn* Columns;   // by field cursor, 1 to 8; 0 is the item number
    const char* NewItemKey;        // the key field of an item just added
    const char* ReportTitle;
    int ReportTotalIndent;
};

extern const ListScreenLayout ListScreenLayouts[3];

const ListScreenLayout& ShownScreen(const ListScreenState& state);   // the row of the mode shown
// The table of the list shown, of the lists the state is handed.
ListTable& ShownList(const ListScreenState& state);
// The heading row of the mode: each field's title over its column.
std::string HeadingsOf(const ListScreenLayout& screen);
// The name of the list's file as the settings give it, without the extension.
std::string ShownFileName(const ListScreenState& state);
// The field of the list under that field cursor (1 to 8).
const ListField& FieldUnder(const ListScreenState& state, int fieldCursor);
int ColumnOf(const ListScreenState& state, int fieldCursor);
// The last field cursor that takes a typed entry.
int LastTypedField(const ListScreenState& state);

int& CountOfList(const ListScreenState& state);   // the count of the list shown
void Mark(ListScreenState& state);                // the current item's number in Highlight, Normal left current
void Unmark(ListScreenState& state);
int RowOfItem(const ListScreenState& state, int item);
bool ItemOnPage(const ListScreenState& state, int item);
bool FirstRowOfPage(const ListScreenState& state);
bool LastRowOfPage(const ListScreenState& state);
void PaintItemNumber(ListScreenState& state);
void PaintRow(ListScreenState& state);
// Draws the fields of an item of the page anew, the rest of its row (all but the
// item number) cleared first, so that nothing of a wider number drawn before
// stays beside a narrower one. In the colours in force; the cursor is moved.
void PaintItemFields(ListScreenState& state, int item);
void PaintPage(ListScreenState& state);
void PaintHeader(ListScreenState& state);
void PaintTotal(ListScreenState& state);
// The total of the list shown, into the state's PortfolioTotal.
void ComputeTotal(ListScreenState& state);
// Writes row content at the cursor: what would pass column 80 is cut, so a wide
// number never wraps onto the next row, and control bytes of a damaged text are
// drawn as blanks instead of moving the cursor.
void WriteInRow(std::string_view text);
