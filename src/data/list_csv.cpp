// SPDX-License-Identifier: MIT
#include "data/list_csv.h"

#include "core/date.h"
#include "data/csv.h"
#include "data/list_columns.h"
#include "portfolio/table_file.h"

namespace {

std::string ColumnNames(ListKind kind) {
    const ListDescription& list = Describe(kind);
    std::string names;
    for (int i = 0; i < list.FieldCount; ++i) names += (i > 0 ? ", " : "") + std::string(list.Fields[i].Name);
    return names;
}

const char* ListName(ListKind kind) { return kind == ListKind::Accounts ? "an account list" : "a stock list"; }

// The columns of the header row in their order; false with the fault when the
// header is not one of the kind's lists.
bool ReadHeader(const CsvRecord& header, ListKind kind, std::vector<const ListField*>& order, ImportResult& result) {
    auto fault = [&](const std::string& reason) {
        result.Faults.push_back({header.Line, reason});
        return false;
    };
    ListKind other = kind == ListKind::Accounts ? ListKind::Stocks : ListKind::Accounts;
    order.clear();
    for (const std::string& name : header.Fields) {
        const ListField* column = FindField(kind, name);
        if (column == nullptr && FindField(other, name) != nullptr)
            return fault("the column " + name + " belongs to " + ListName(other) + ", but the output file is " +
                         (kind == ListKind::Accounts ? "an account file (.ACT)" : "a stock file (.STK)"));
        if (column == nullptr)
            return fault("the column \"" + name + "\" is not one of " + ListName(kind) + " (" + ColumnNames(kind) +
                         ")");
        for (const ListField* taken : order)
            if (taken == column) return fault("the column " + name + " comes twice");
        order.push_back(column);
    }
    const ListDescription& list = Describe(kind);
    for (int i = 0; i < list.FieldCount; ++i) {
        const ListField& column = list.Fields[i];
        bool present = false;
        for (const ListField* taken : order) present = present || taken == &column;
        if (!present && !IsSecretColumn(column)) return fault("the column " + std::string(column.Name) + " is missing");
        if (!present)
            result.Notes.push_back("there is no " + std::string(column.Name) +
                                   " column: every account gets the code of a new account");
    }
    return true;
}

// One row into its slot; the first bad cell is the row's fault.
void StoreRow(const CsvRecord& row, int slot, ListKind kind, const std::vector<const ListField*>& order,
              ImportResult& result) {
    if (row.Fields.size() != order.size()) {
        result.Faults.push_back({row.Line, std::to_string(row.Fields.size()) + " fields, where the header has " +
                                               std::to_string(order.size())});
        return;
    }
    BlankRecord(kind, slot);
    for (size_t i = 0; i < order.size(); ++i) {
        std::string reason;
        if (!StoreCell(kind, slot, *order[i], row.Fields[i], reason)) {
            result.Faults.push_back({row.Line, std::string(order[i]->Name) + " \"" + row.Fields[i] + "\": " + reason});
            return;
        }
    }
}

}   // namespace

std::string ListAsCsv(ListKind kind, bool withCodes) {
    const ListDescription& list = Describe(kind);
    std::vector<std::string> fields;
    for (int i = 0; i < list.FieldCount; ++i)
        if (withCodes || !IsSecretColumn(list.Fields[i])) fields.push_back(list.Fields[i].Name);
    std::string text = CsvRecordText(fields);
    for (int slot = 1; slot <= ListLength(kind); ++slot) {
        fields.clear();
        for (int i = 0; i < list.FieldCount; ++i)
            if (withCodes || !IsSecretColumn(list.Fields[i])) fields.push_back(CellOf(kind, slot, list.Fields[i]));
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
    std::vector<const ListField*> order;
    if (!ReadHeader(records[0], kind, order, result)) return result;
    int rows = static_cast<int>(records.size()) - 1;
    int slots = Describe(kind).RecordCount;
    if (rows > slots) {
        result.Faults.push_back({records[slots + 1].Line,
                                 std::to_string(rows) + " rows, where a list holds at most " + std::to_string(slots)});
        return result;
    }
    for (int slot = 1; slot <= rows; ++slot) StoreRow(records[slot], slot, kind, order, result);
    for (int slot = rows + 1; slot <= slots; ++slot) BlankRecord(kind, slot);
    CountOf(kind) = rows;
    return result;
}
