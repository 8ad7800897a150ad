// SPDX-License-Identifier: MIT
// What only a list screen has, beside the list's own description: where each
// field stands on screen and in a report, the title, headings and legends. One
// row a screen mode; the transfer screen shows the account list.
#pragma once
#include <cstdint>

#include "core/pstring.h"
#include "portfolio/list_kinds.h"

enum ListScreenMode : uint8_t { AccountMode = 0, TransferMode = 1, StockMode = 2 };

// A legend row: key names drawn in Heading, each followed by its word in Normal.
struct LegendEntry {
    const char* Key;
    const char* Word;
};

struct LegendRow {
    const LegendEntry* Entries;
    int Count;
};

// A report cell right-aligned in its width, or with this width one blank and then the text.
constexpr int AfterOneBlank = 0;

struct ScreenColumn {
    int Field;         // in the list's field table
    int Column;        // where it starts on screen
    int ReportWidth;   // of its cell in a report line
};

constexpr int ScreenFields = 8;

struct ListScreenLayout {
    ListKind Kind;
    int TitleColumn;
    const char* Title;
    const char* Headings;
    const ScreenColumn* Columns;             // by field cursor, 1 to 8; 0 is the item number
    int TotalOver;                           // the field cursor of the value the total stands over
    const PString<8>& FileName;              // of the settings record
    const char* NewItemKey;                  // the key field of an item just added
    LegendRow LegendTop;
    LegendRow LegendBottom;
    const char* ReportTitle;
    int ReportTotalIndent;
};

extern const ListScreenLayout ListScreens[3];

const ListScreenLayout& ShownScreen();   // the row of the mode shown
ListKind ShownList();
// The field of the list under that field cursor (1 to 8).
const ListField& FieldUnder(int fieldCursor);
int ColumnOf(int fieldCursor);
// The last field cursor that takes a typed entry.
int LastTypedField();
