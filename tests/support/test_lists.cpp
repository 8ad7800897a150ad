// SPDX-License-Identifier: MIT
#include "support/test_lists.h"

#include "portfolio/list_history.h"
#include "portfolio/table_file.h"

PortfolioLists Lists;

void ForgetListFiles(PortfolioLists& lists) {
    for (ListKind kind : ListKinds) {
        ListTable& table = TableOf(lists, kind);
        table.Life = ListLife{};
        table.KnownHistory = HistoryKnown{};
        table.File.clear();
        table.FileNamed = false;
    }
}

void WriteTableAndHistory(ListTable& table) {
    WriteListTable(table);
    AppendListHistory(table);
}
