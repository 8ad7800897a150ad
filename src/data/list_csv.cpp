// SPDX-License-Identifier: MIT
#include "data/list_csv.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/real48.h"
#include "data/csv.h"
#include "data/exact_decimal.h"
#include "core/letter_case.h"
#include "data/list_columns.h"
#include "data/spreadsheet_cells.h"

namespace {

constexpr const char* NumberWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

std::string NumberWord(int number) {
    return number >= 0 && number < static_cast<int>(std::size(NumberWords)) ? NumberWords[number] : std::to_string(number);
}

std::string ColumnNames(const ListDescription& list) {
    std::string names;
    for (int i = 0; i < list.FieldCount; ++i) names += (i > 0 ? ", " : "") + std::string(list.Fields[i].Name);
    return names;
}

const ListField* FindColumn(const ListDescription& list, const std::string& name) {
    for (int i = 0; i < list.FieldCount; ++i)
        if (SameInAnyCase(name, list.Fields[i].Name)) return &list.Fields[i];
    return nullptr;
}

// The columns of the header row in their order, nullptr for one that is
// ignored; false with the fault when the header is not one of the kind's lists.
// The first of the program's other lists that has a column of that name, or null.
const ListDescription* OtherListWith(const ListDescription& list, const std::string& name) {
    for (ListKind each : ListKinds)
        if (&Describe(each) != &list && FindColumn(Describe(each), name) != nullptr) return &Describe(each);
    return nullptr;
}

bool ReadHeader(const CsvRecord& header, const ListDescription& list, std::vector<const ListField*>& order,
                ImportResult& result) {
    auto fault = [&](const std::string& reason) {
        result.Faults.push_back({header.Line, reason});
        return false;
    };
    order.clear();
    for (const std::string& name : header.Fields) {
        const ListField* column = FindColumn(list, name);
        const ListDescription* other = column == nullptr ? OtherListWith(list, name) : nullptr;
        if (other != nullptr)
            return fault("the column " + name + " belongs to " + ListNounPhrase(*other, "list") +
                         ", but the output file is " + ListNounPhrase(list, "file") + " (" + list.Extension + ")");
        if (column == nullptr)
            result.Warnings.push_back(
                {header.Line, "the column \"" + name + "\" is not one of " + ListNounPhrase(list, "list") + ": ignored"});
        for (const ListField* taken : order)
            if (column != nullptr && taken == column) return fault("the column " + name + " comes twice");
        order.push_back(column);
    }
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

// The columns whose cells are numbers: with a semicolon separator their
// decimal mark may be a comma.
bool IsNumberColumn(const ListField& column) { return column.Form == FieldForm::Number; }

// Only cells of no length count as empty: one holding a space keeps its row. A row without fields
// is empty as well.
bool IsEmptyRow(const CsvRecord& row) {
    for (const std::string& field : row.Fields)
        if (!field.empty()) return false;
    return true;
}

// False for an empty text, so an empty fund number brings no warning about lost zeros.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Half a cent, and a little for the binary fractions of the stored numbers
// (about 12 significant digits).
bool DiffersByMoreThanHalfACent(Real48 value, Real48 product) {
    double a = Real48ToDouble(value), b = Real48ToDouble(product);
    // The allowance grows with the amount: for a product of 1,000,000 it is 0.005 + 0.001, about
    // 0.006.
    return std::fabs(a - b) > 0.005 + 1e-9 * (1 + std::fabs(b));
}

// What a spreadsheet may have changed without a sign: said, and taken as written.
void WarnAboutDigits(const CsvRecord& row, const ListTable& table, int slot, const ListField& field,
                     ImportResult& result) {
    std::string digits = FieldString(table, slot, field);
    if (!AllDigits(digits) || digits.size() >= static_cast<size_t>(field.Width)) return;
    result.Warnings.push_back({row.Line, std::string(field.Name) + " \"" + digits + "\" has fewer than " +
                                            NumberWord(field.Width) +
                                            " digits (a spreadsheet drops leading zeros: " +
                                            std::string(field.Width - digits.size(), '0') + digits + "?)"});
}

std::string WithoutLeadingZeros(const std::string& digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
}

// An all-digit second key (an account number) that is one of the replaced
// list's only without its leading zeros: the spreadsheet took it for a number.
void WarnAboutDroppedZeros(const CsvRecord& row, const ListTable& table, int slot,
                           const std::vector<std::string>& replaced, ImportResult& result) {
    const ListField& key = RoleField(*table.Description, FieldRole::SecondKey);
    std::string digits = FieldString(table, slot, key);
    if (!AllDigits(digits) || std::find(replaced.begin(), replaced.end(), digits) != replaced.end()) return;
    for (const std::string& old : replaced) {
        if (!AllDigits(old) || WithoutLeadingZeros(old) != WithoutLeadingZeros(digits)) continue;
        result.Warnings.push_back({row.Line, std::string(key.Name) + " \"" + digits + "\" is " + old +
                                                 " of the list it replaces without its leading zeros (a spreadsheet "
                                                 "drops them): taken as written"});
        return;
    }
}

void WarnAboutRow(const CsvRecord& row, int slot, const ListTable& table, const std::vector<std::string>& replaced,
                  ImportResult& result) {
    const ListDescription& list = *table.Description;
    for (int i = 0; i < list.FieldCount; ++i)
        if (list.Fields[i].Store & LeadingZeros) WarnAboutDigits(row, table, slot, list.Fields[i], result);
    WarnAboutDroppedZeros(row, table, slot, replaced, result);
    const ListField& worth = RoleField(list, FieldRole::Worth);
    Real48 value = FieldNumber(table, slot, worth);
    Real48 product = RoleNumber(table, slot, FieldRole::Quantity) * RoleNumber(table, slot, FieldRole::UnitPrice);
    if (DiffersByMoreThanHalfACent(value, product))
        result.Warnings.push_back({row.Line, std::string(worth.Name) + " " + ExactDecimal(value) + " is not " +
                                                 RoleField(list, FieldRole::Quantity).Name + " x " +
                                                 RoleField(list, FieldRole::UnitPrice).Name + " (" +
                                                 FormatFixed(product, 0, worth.Decimals) + ")"});
}

// What the rows of one file are read with.
struct RowReading {
    std::vector<const ListField*> Order;        // the columns of the header
    NumberMarks Marks;
    const std::vector<std::string>& Replaced;   // the second keys of the list the import replaces
};

// The cell as its column takes it; false with the reason. Blanks around a
// number are never part of it; around a code only double quotes keep them
// (the export quotes such a code, so that it comes back whole); a name keeps
// them always.
bool CellText(const ListField& column, const std::string& raw, bool quoted, NumberMarks marks, std::string& cell,
              std::string& reason) {
    bool keepBlanks = column.Role == FieldRole::Describes || (quoted && !IsNumberColumn(column));
    cell = keepBlanks ? raw : WithoutBlanks(raw);
    if (!IsNumberColumn(column) || cell.empty()) return true;
    std::string number;
    if (!SpreadsheetNumber(cell, marks, number, reason)) return false;
    cell = number;
    return true;
}

// A worth left empty is quantity x unit price, as the screens work it out.
void TakeWorthAsProduct(const CsvRecord& row, int slot, ListTable& table, ImportResult& result) {
    const ListDescription& list = *table.Description;
    const ListField& worth = RoleField(list, FieldRole::Worth);
    Real48 product = RoleNumber(table, slot, FieldRole::Quantity) * RoleNumber(table, slot, FieldRole::UnitPrice);
    SetFieldNumber(table, slot, worth, product);
    result.Warnings.push_back({row.Line, std::string(worth.Name) + " is empty: taken as " +
                                             RoleField(list, FieldRole::Quantity).Name + " x " +
                                             RoleField(list, FieldRole::UnitPrice).Name + " (" +
                                             ExactDecimal(product) + ")"});
}

// One row into its slot; the first bad cell is the row's fault.
void StoreRow(const CsvRecord& row, int slot, ListTable& table, const RowReading& reading, ImportResult& result) {
    const std::vector<const ListField*>& order = reading.Order;
    if (row.Fields.size() != order.size()) {
        result.Faults.push_back({row.Line, std::to_string(row.Fields.size()) + " fields, where the header has " +
                                               std::to_string(order.size())});
        return;
    }
    BlankRecord(table, slot);
    bool worthLeftEmpty = false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == nullptr) continue;
        std::string cell, reason;
        bool taken = CellText(*order[i], row.Fields[i], row.Quoted[i], reading.Marks, cell, reason);
        if (taken && cell.empty() && order[i]->Role == FieldRole::Worth) {
            worthLeftEmpty = true;
            continue;
        }
        if (!taken || !StoreCell(table, slot, *order[i], cell, reason)) {
            result.Faults.push_back({row.Line, std::string(order[i]->Name) + " \"" + row.Fields[i] + "\": " + reason});
            return;
        }
    }
    if (worthLeftEmpty) TakeWorthAsProduct(row, slot, table, result);
    WarnAboutRow(row, slot, table, reading.Replaced, result);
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

std::string ListAsCsv(const ListTable& table, bool withCodes) {
    const ListDescription& list = *table.Description;
    std::vector<std::string> fields;
    for (int i = 0; i < list.FieldCount; ++i)
        if (withCodes || !IsSecretColumn(list.Fields[i])) fields.push_back(list.Fields[i].Name);
    std::string text = CsvRecordText(fields);
    for (int slot = 1; slot <= table.Count; ++slot) {
        fields.clear();
        for (int i = 0; i < list.FieldCount; ++i)
            if (withCodes || !IsSecretColumn(list.Fields[i])) fields.push_back(CellOf(table, slot, list.Fields[i]));
        text += CsvRecordText(fields);
    }
    return text;
}

std::vector<std::string> SecondKeysOfTable(const ListTable& table) {
    const ListField& key = RoleField(*table.Description, FieldRole::SecondKey);
    std::vector<std::string> keys;
    for (int slot = 1; slot <= table.Count; ++slot) keys.push_back(FieldString(table, slot, key));
    return keys;
}

bool CsvListKind(std::string_view csv, ListKind& kind) {
    std::vector<CsvRecord> records;
    char separator;
    ImportFault fault;
    if (!ReadRows(csv, records, separator, fault) || records.empty()) return false;
    // The lists that have a column of the header no other list has.
    std::vector<ListKind> named;
    for (const std::string& name : records[0].Fields) {
        std::vector<ListKind> having;
        for (ListKind each : ListKinds)
            if (FindColumn(Describe(each), name) != nullptr) having.push_back(each);
        if (having.size() == 1 && std::find(named.begin(), named.end(), having[0]) == named.end())
            named.push_back(having[0]);
    }
    if (named.size() != 1) return false;
    kind = named[0];
    return true;
}

ImportResult ListFromCsv(std::string_view csv, ListTable& table, const std::vector<std::string>& replacedKeys) {
    const ListDescription& list = *table.Description;
    ImportResult result;
    std::vector<CsvRecord> records;
    char separator;
    ImportFault fault;
    if (!ReadRows(csv, records, separator, fault)) {
        result.Faults.push_back(fault);
        return result;
    }
    if (records.empty()) {
        result.Faults.push_back({1, "no header row (" + ColumnNames(list) + ")"});
        return result;
    }
    RowReading reading{{}, MarksOfSeparator(separator), replacedKeys};
    if (!ReadHeader(records[0], list, reading.Order, result)) return result;
    int rows = static_cast<int>(records.size()) - 1;
    int slots = list.RecordCount;
    if (rows > slots) {
        result.Faults.push_back({records[slots + 1].Line,
                                 std::to_string(rows) + " rows, where a list holds at most " + std::to_string(slots)});
        return result;
    }
    for (int slot = 1; slot <= rows; ++slot) StoreRow(records[slot], slot, table, reading, result);
    for (int slot = rows + 1; slot <= slots; ++slot) BlankRecord(table, slot);
    table.Count = rows;
    return result;
}
