// SPDX-License-Identifier: MIT
#include "portfolio/list_history.h"

#include <string>
#include <unordered_map>

#include "core/date.h"
#include "core/exact_decimal.h"
#include "platform/cp437.h"

namespace {

// A key as the screen shows it, in UTF-8 without its trailing blanks.
std::string ShownText(const ListTable& table, int slot, FieldRole role) {
    std::string text = Cp437ToUtf8(FieldText(table, slot, RoleField(*table.Description, role)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The worth as its column shows it; the quantity and price with every digit.
HistoryRecord RecordNow(const ListTable& table, int slot) {
    const ListField& worth = RoleField(*table.Description, FieldRole::Worth);
    return {"",
            ShownText(table, slot, FieldRole::FirstKey),
            ShownText(table, slot, FieldRole::SecondKey),
            ExactDecimal(RoleNumber(table, slot, FieldRole::Quantity)),
            ExactDecimal(RoleNumber(table, slot, FieldRole::UnitPrice)),
            FormatFixed(FieldNumber(table, slot, worth), 0, worth.Decimals)};
}

// The second field with each "#" doubled: what follows it can then add a
// "#" and digits that no text of the field gives.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped.append(c == '#' ? 2 : 1, c);
    return escaped;
}

// Items the screen shows alike can only be told apart by their order: the
// second gets "#2" after its second field, the third "#3" ...
std::vector<HistoryRecord> Distinguished(std::vector<HistoryRecord> records) {
    std::unordered_map<std::string, int> shown;
    for (HistoryRecord& record : records) {
        record.Second = Escaped(record.Second);
        int alike = ++shown[ItemKey(record)];
        if (alike > 1) record.Second.append(1, '#').append(std::to_string(alike));
    }
    return records;
}

}   // namespace

std::vector<HistoryRecord> ListRecordsNow(const ListTable& table) {
    std::vector<HistoryRecord> records;
    for (int slot = 1; slot <= table.Count; ++slot) records.push_back(RecordNow(table, slot));
    return Distinguished(records);
}

// Dated with the day of the save: a program left running overnight files the
// next day's saves under the next day.
void AppendListHistory(ListTable& table) {
    AppendToHistory(table.KnownHistory, table.File, IsoDateText(SystemDate()), ListRecordsNow(table));
}
