// SPDX-License-Identifier: MIT
#include "data/list_csv.h"

#include "data/csv.h"
#include "data/list_columns.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

std::string ColumnNames(ListKind kind) {
    ListColumns columns = ColumnsOf(kind);
    std::string names;
    for (int i = 0; i < columns.Count; ++i) names += (i > 0 ? ", " : "") + std::string(columns.Columns[i].Name);
    return names;
}

const char* ListName(ListKind kind) { return kind == AccountList ? "an account list" : "a stock list"; }

const ListColumn* FindColumn(ListKind kind, const std::string& name) {
    ListColumns columns = ColumnsOf(kind);
    for (int i = 0; i < columns.Count; ++i)
        if (name == columns.Columns[i].Name) return &columns.Columns[i];
    return nullptr;
}

// The columns of the header row in their order; false with the fault when the
// header is not one of the kind's lists.
bool ReadHeader(const CsvRecord& header, ListKind kind, std::vector<const ListColumn*>& order, ImportResult& result) {
    auto fault = [&](const std::string& reason) {
        result.Faults.push_back({header.Line, reason});
        return false;
    };
    ListKind other = kind == AccountList ? StockList : AccountList;
    order.clear();
    for (const std::string& name : header.Fields) {
        const ListColumn* column = FindColumn(kind, name);
        if (column == nullptr && FindColumn(other, name) != nullptr)
            return fault("the column " + name + " belongs to " + ListName(other) + ", but the output file is " +
                         (kind == AccountList ? "an account file (.ACT)" : "a stock file (.STK)"));
        if (column == nullptr)
            return fault("the column \"" + name + "\" is not one of " + ListName(kind) + " (" + ColumnNames(kind) +
                         ")");
        for (const ListColumn* taken : order)
            if (taken == column) return fault("the column " + name + " comes twice");
        order.push_back(column);
    }
    ListColumns columns = ColumnsOf(kind);
    for (int i = 0; i < columns.Count; ++i) {
        const ListColumn& column = columns.Columns[i];
        bool present = false;
        for (const ListColumn* taken : order) present = present || taken == &column;
        if (!present && !column.Secret) return fault("the column " + std::string(column.Name) + " is missing");
        if (!present)
            result.Notes.push_back("there is no " + std::string(column.Name) +
                                   " column: every account gets the code of a new account");
    }
    return true;
}

void BlankSlot(ListKind kind, int slot) {
    if (kind == AccountList)
        BlankAccount(slot);
    else
        BlankStock(slot);
}

// One row into its slot; the first bad cell is the row's fault.
void StoreRow(const CsvRecord& row, int slot, ListKind kind, const std::vector<const ListColumn*>& order,
              ImportResult& result) {
    if (row.Fields.size() != order.size()) {
        result.Faults.push_back({row.Line, std::to_string(row.Fields.size()) + " fields, where the header has " +
                                               std::to_string(order.size())});
        return;
    }
    BlankSlot(kind, slot);
    for (size_t i = 0; i < order.size(); ++i) {
        std::string reason;
        if (!order[i]->Store(slot, row.Fields[i], reason)) {
            result.Faults.push_back({row.Line, std::string(order[i]->Name) + " \"" + row.Fields[i] + "\": " + reason});
            return;
        }
    }
}

}   // namespace

std::string ListAsCsv(ListKind kind, bool withCodes) {
    ListColumns columns = ColumnsOf(kind);
    std::vector<std::string> fields;
    for (int i = 0; i < columns.Count; ++i)
        if (withCodes || !columns.Columns[i].Secret) fields.push_back(columns.Columns[i].Name);
    std::string text = CsvRecordText(fields);
    for (int slot = 1; slot <= ListLength(kind); ++slot) {
        fields.clear();
        for (int i = 0; i < columns.Count; ++i)
            if (withCodes || !columns.Columns[i].Secret) fields.push_back(columns.Columns[i].Cell(slot));
        text += CsvRecordText(fields);
    }
    return text;
}

ImportResult ListFromCsv(std::string_view csv, ListKind kind) {
    ImportResult result;
    std::vector<CsvRecord> records;
    CsvFault fault;
    if (!ReadCsv(csv, records, fault)) {
        result.Faults.push_back({fault.Line, fault.Reason});
        return result;
    }
    if (records.empty()) {
        result.Faults.push_back({1, "no header row (" + ColumnNames(kind) + ")"});
        return result;
    }
    std::vector<const ListColumn*> order;
    if (!ReadHeader(records[0], kind, order, result)) return result;
    int rows = static_cast<int>(records.size()) - 1;
    if (rows > TableSlots) {
        result.Faults.push_back(
            {records[TableSlots + 1].Line,
             std::to_string(rows) + " rows, where a list holds at most " + std::to_string(TableSlots)});
        return result;
    }
    for (int slot = 1; slot <= rows; ++slot) StoreRow(records[slot], slot, kind, order, result);
    for (int slot = rows + 1; slot <= TableSlots; ++slot) BlankSlot(kind, slot);
    if (kind == AccountList)
        AccountCount = rows;
    else
        StockCount = rows;
    return result;
}
