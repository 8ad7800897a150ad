// SPDX-License-Identifier: MIT
#include "data/list_csv.h"

#include <algorithm>
#include <cmath>

#include "core/real48.h"
#include "data/csv.h"
#include "data/exact_decimal.h"
#include "data/list_columns.h"
#include "data/spreadsheet_cells.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

std::string ColumnNames(ListKind kind) {
    const ListDescription& list = Describe(kind);
    std::string names;
    for (int i = 0; i < list.FieldCount; ++i) names += (i > 0 ? ", " : "") + std::string(list.Fields[i].Name);
    return names;
}

const char* ListName(ListKind kind) { return kind == ListKind::Accounts ? "an account list" : "a stock list"; }

bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

const ListField* FindColumn(ListKind kind, const std::string& name) {
    const ListDescription& list = Describe(kind);
    for (int i = 0; i < list.FieldCount; ++i)
        if (SameName(name, list.Fields[i].Name)) return &list.Fields[i];
    return nullptr;
}

// The columns of the header row in their order, nullptr for one that is
// ignored; false with the fault when the header is not one of the kind's lists.
bool ReadHeader(const CsvRecord& header, ListKind kind, std::vector<const ListField*>& order, ImportResult& result) {
    auto fault = [&](const std::string& reason) {
        result.Faults.push_back({header.Line, reason});
        return false;
    };
    ListKind other = kind == ListKind::Accounts ? ListKind::Stocks : ListKind::Accounts;
    order.clear();
    for (const std::string& name : header.Fields) {
        const ListField* column = FindColumn(kind, name);
        if (column == nullptr && FindColumn(other, name) != nullptr)
            return fault("the column " + name + " belongs to " + ListName(other) + ", but the output file is " +
                         (kind == ListKind::Accounts ? "an account file (.ACT)" : "a stock file (.STK)"));
        if (column == nullptr)
            result.Warnings.push_back(
                {header.Line, "the column \"" + name + "\" is not one of " + ListName(kind) + ": ignored"});
        for (const ListField* taken : order)
            if (column != nullptr && taken == column) return fault("the column " + name + " comes twice");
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

bool IsNumberColumn(const ListField& column) { return column.Form == FieldForm::Number; }

// The columns whose blanks are the user's: every other cell is a code, a
// number or a date, where a blank at either end is what a spreadsheet added.
constexpr const char* NameColumns[] = {"Description", "Name"};

bool IsNameColumn(const ListField& column) {
    return std::any_of(std::begin(NameColumns), std::end(NameColumns),
                       [&](const char* name) { return SameName(name, column.Name); });
}

bool IsEmptyRow(const CsvRecord& row) {
    for (const std::string& field : row.Fields)
        if (!field.empty()) return false;
    return true;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Half a cent, and a little for the binary fractions of the stored numbers
// (about 12 significant digits).
bool DiffersByMoreThanHalfACent(Real48 value, Real48 product) {
    double a = Real48ToDouble(value), b = Real48ToDouble(product);
    return std::fabs(a - b) > 0.005 + 1e-9 * (1 + std::fabs(b));
}

std::string WithoutLeadingZeros(const std::string& digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
}

// An account number that is one of the replaced list's only without its
// leading zeros: the spreadsheet took it for a number.
void WarnAboutAccountNumber(const CsvRecord& row, int slot, const std::vector<std::string>& replaced,
                            ImportResult& result) {
    std::string number = Text(Accounts[slot].AccountNumber);
    if (!AllDigits(number) || std::find(replaced.begin(), replaced.end(), number) != replaced.end()) return;
    for (const std::string& old : replaced) {
        if (!AllDigits(old) || WithoutLeadingZeros(old) != WithoutLeadingZeros(number)) continue;
        result.Warnings.push_back({row.Line, "AccountNumber \"" + number + "\" is " + old +
                                                 " of the list it replaces without its leading zeros (a spreadsheet "
                                                 "drops them): taken as written"});
        return;
    }
}

// What a spreadsheet may have changed without a sign: said, and taken as written.
void WarnAboutRow(const CsvRecord& row, int slot, ListKind kind, const std::vector<std::string>& replaced,
                  ImportResult& result) {
    Real48 shares = FieldNumber(kind, slot, *FindField(kind, "Shares"));
    Real48 price = FieldNumber(kind, slot, *FindField(kind, "Price"));
    Real48 value = FieldNumber(kind, slot, *FindField(kind, "Value"));
    if (kind == ListKind::Accounts) {
        std::string fund = Text(Accounts[slot].FundNumber);
        if (AllDigits(fund) && fund.size() < 3)
            result.Warnings.push_back({row.Line, "FundNumber \"" + fund +
                                                     "\" has fewer than three digits (a spreadsheet drops leading "
                                                     "zeros: " +
                                                     std::string(3 - fund.size(), '0') + fund + "?)"});
        WarnAboutAccountNumber(row, slot, replaced, result);
    }
    Real48 product = shares * price;
    if (DiffersByMoreThanHalfACent(value, product))
        result.Warnings.push_back(
            {row.Line, "Value " + ExactDecimal(value) + " is not Shares x Price (" + FormatFixed(product, 0, 2) + ")"});
}

// What the rows of one file are read with.
struct RowReading {
    ListKind Kind;
    std::vector<const ListField*> Order;   // the columns of the header
    NumberMarks Marks;
    const std::vector<std::string>& Replaced;   // the account numbers of the list the import replaces
};

// The cell as its column takes it; false with the reason. Blanks around a
// number are never part of it; around a code only double quotes keep them
// (the export quotes such a code, so that it comes back whole).
bool CellText(const ListField& column, const std::string& raw, bool quoted, NumberMarks marks, std::string& cell,
              std::string& reason) {
    bool keepBlanks = IsNameColumn(column) || (quoted && !IsNumberColumn(column));
    cell = keepBlanks ? raw : WithoutBlanks(raw);
    if (!IsNumberColumn(column) || cell.empty()) return true;
    std::string number;
    if (!SpreadsheetNumber(cell, marks, number, reason)) return false;
    cell = number;
    return true;
}

// A Value cell left empty: the value is Shares x Price, as the screens work it out.
bool IsValueLeftEmpty(const ListField& column, const std::string& cell) {
    return cell.empty() && IsNumberColumn(column) && SameName(column.Name, "Value");
}

// One row into its slot; the first bad cell is the row's fault.
void StoreRow(const CsvRecord& row, int slot, const RowReading& reading, ImportResult& result) {
    const std::vector<const ListField*>& order = reading.Order;
    if (row.Fields.size() != order.size()) {
        result.Faults.push_back({row.Line, std::to_string(row.Fields.size()) + " fields, where the header has " +
                                               std::to_string(order.size())});
        return;
    }
    BlankRecord(reading.Kind, slot);
    bool valueLeftEmpty = false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == nullptr) continue;
        std::string cell, reason;
        bool stored = CellText(*order[i], row.Fields[i], row.Quoted[i], reading.Marks, cell, reason);
        if (stored && IsValueLeftEmpty(*order[i], cell)) {
            valueLeftEmpty = true;
            continue;
        }
        if (!stored || !StoreCell(reading.Kind, slot, *order[i], cell, reason)) {
            result.Faults.push_back({row.Line, std::string(order[i]->Name) + " \"" + row.Fields[i] + "\": " + reason});
            return;
        }
    }
    if (valueLeftEmpty) {
        const ListField& value = *FindField(reading.Kind, "Value");
        Real48 worth = Describe(reading.Kind).Worth(slot);
        SetFieldNumber(reading.Kind, slot, value, worth);
        result.Warnings.push_back({row.Line, "Value is empty: taken as Shares x Price (" + ExactDecimal(worth) + ")"});
    }
    WarnAboutRow(row, slot, reading.Kind, reading.Replaced, result);
}

// The records of the file, without a "sep=" line and rows of empty cells;
// false with the fault.
bool ReadRows(std::string_view csv, std::vector<CsvRecord>& records, char& separator, ImportFault& fault) {
    CsvFault malformed;
    separator = CsvSeparator(csv);
    char named;
    bool separatorLine = SeparatorLine(csv, named);
    if (!ReadCsv(csv, records, malformed, separator)) {
        fault = {malformed.Line, malformed.Reason};
        return false;
    }
    if (separatorLine && !records.empty()) records.erase(records.begin());
    // A spreadsheet writes rows of empty cells below (or between) the list.
    records.erase(std::remove_if(records.begin(), records.end(), IsEmptyRow), records.end());
    return true;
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

std::vector<std::string> AccountNumbersOfTable() {
    std::vector<std::string> numbers;
    for (int slot = 1; slot <= AccountCount; ++slot) numbers.push_back(Text(Accounts[slot].AccountNumber));
    return numbers;
}

bool CsvListKind(std::string_view csv, ListKind& kind) {
    std::vector<CsvRecord> records;
    char separator;
    ImportFault fault;
    if (!ReadRows(csv, records, separator, fault) || records.empty()) return false;
    int named[2] = {0, 0};
    for (const std::string& name : records[0].Fields) {
        bool account = FindColumn(ListKind::Accounts, name) != nullptr, stock = FindColumn(ListKind::Stocks, name) != nullptr;
        named[0] += account && !stock;
        named[1] += stock && !account;
    }
    if ((named[0] > 0) == (named[1] > 0)) return false;
    kind = named[0] > 0 ? ListKind::Accounts : ListKind::Stocks;
    return true;
}

ImportResult ListFromCsv(std::string_view csv, ListKind kind, const std::vector<std::string>& replacedAccountNumbers) {
    ImportResult result;
    std::vector<CsvRecord> records;
    char separator;
    ImportFault fault;
    if (!ReadRows(csv, records, separator, fault)) {
        result.Faults.push_back(fault);
        return result;
    }
    if (records.empty()) {
        result.Faults.push_back({1, "no header row (" + ColumnNames(kind) + ")"});
        return result;
    }
    RowReading reading{kind, {}, MarksOfSeparator(separator), replacedAccountNumbers};
    if (!ReadHeader(records[0], kind, reading.Order, result)) return result;
    int rows = static_cast<int>(records.size()) - 1;
    int slots = Describe(kind).RecordCount;
    if (rows > slots) {
        result.Faults.push_back({records[slots + 1].Line,
                                 std::to_string(rows) + " rows, where a list holds at most " + std::to_string(slots)});
        return result;
    }
    for (int slot = 1; slot <= rows; ++slot) StoreRow(records[slot], slot, reading, result);
    for (int slot = rows + 1; slot <= slots; ++slot) BlankRecord(kind, slot);
    CountOf(kind) = rows;
    return result;
}
