// SPDX-License-Identifier: MIT
#include "portfolio/list_history.h"

#include <string>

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

std::string TodayText() { return IsoDateText(Today); }

// The worth as its column shows it; the quantity and price with every digit.
HistoryRecord RecordNow(const ListTable& table, int slot) {
    const ListField& worth = RoleField(*table.Description, FieldRole::Worth);
    return {TodayText(),
            ShownText(table, slot, FieldRole::FirstKey),
            ShownText(table, slot, FieldRole::SecondKey),
            ExactDecimal(RoleNumber(table, slot, FieldRole::Quantity)),
            ExactDecimal(RoleNumber(table, slot, FieldRole::UnitPrice)),
            FormatFixed(FieldNumber(table, slot, worth), 0, worth.Decimals)};
}

// Items the screen shows alike can only be told apart by their order: the
// second gets "#2" after its second field, the third "#3" ...
std::vector<HistoryRecord> Distinguished(std::vector<HistoryRecord> records) {
    for (size_t i = 0; i < records.size(); ++i) {
        int alike = 1;
        for (size_t j = 0; j < i; ++j) alike += records[j].First == records[i].First && records[j].Second == records[i].Second;
        if (alike > 1) records[i].Second.append(1, '#').append(std::to_string(alike));
    }
    return records;
}

}   // namespace

std::vector<HistoryRecord> ListRecordsNow(const ListTable& table) {
    std::vector<HistoryRecord> records;
    for (int slot = 1; slot <= table.Count; ++slot) records.push_back(RecordNow(table, slot));
    return Distinguished(records);
}

void AppendListHistory(const ListTable& table) { AppendToHistory(table.File, TodayText(), ListRecordsNow(table)); }
