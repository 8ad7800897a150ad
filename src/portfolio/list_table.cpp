// SPDX-License-Identifier: MIT
#include "portfolio/list_table.h"

#include <algorithm>
#include <cstring>

#include "core/date.h"

namespace {

const char* FieldBytes(const ListTable& table, int slot, const ListField& field) {
    return RecordOf(table, slot) + field.Offset;
}
char* FieldBytes(ListTable& table, int slot, const ListField& field) { return RecordOf(table, slot) + field.Offset; }

template <typename Value>
Value Load(const char* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename Value>
void Keep(char* bytes, const Value& value) {
    std::memcpy(bytes, &value, sizeof value);
}

// By ListKind.
constexpr ListTable PortfolioLists::*TableMembers[] = {&PortfolioLists::Accounts, &PortfolioLists::Stocks};

size_t RecordSize(const ListTable& table) { return static_cast<size_t>(table.Description->RecordSize); }

}   // namespace

ListTable MakeListTable(const ListDescription& list) {
    ListTable table{&list, {}, 0, {}, false, {}, {}};
    table.Records.assign(static_cast<size_t>(list.RecordSize) * static_cast<size_t>(list.RecordCount + 1), '\0');
    return table;
}

ListTable& TableOf(PortfolioLists& lists, ListKind kind) { return lists.*TableMembers[static_cast<size_t>(kind)]; }

std::string ListFileNamed(const ListTable& table) {
    const ListDescription& list = *table.Description;
    std::string name = DosNameOnDisk(Text(Settings.*list.FileName));
    return name.empty() ? name : name + list.Extension;
}

const std::string& ListFile(ListTable& table) {
    if (!table.FileNamed) table.File = ListFileNamed(table);
    table.FileNamed = true;
    return table.File;
}

char* RecordOf(ListTable& table, int slot) { return table.Records.data() + static_cast<size_t>(slot) * RecordSize(table); }
const char* RecordOf(const ListTable& table, int slot) {
    return table.Records.data() + static_cast<size_t>(slot) * RecordSize(table);
}

size_t TableSize(const ListDescription& list) {
    return static_cast<size_t>(list.RecordSize) * static_cast<size_t>(list.RecordCount);
}

std::string_view TableBytes(const ListTable& table) { return {RecordOf(table, 1), TableSize(*table.Description)}; }

bool IsEndMarker(const ListTable& table, int slot) {
    const ListDescription& list = *table.Description;
    return FieldString(table, slot, KeyField(list)) == list.EndMarker;
}

void CountList(ListTable& table) {
    const ListDescription& list = *table.Description;
    int count = list.RecordCount;
    for (int slot = 1; slot <= list.RecordCount; ++slot) {
        if (IsEndMarker(table, slot)) {
            count = slot - 1;
            break;
        }
    }
    table.Count = count;
}

Real48 ListTotal(const ListTable& table) {
    Real48 total = Real48Zero();
    for (int i = 1; i <= table.Count; ++i)
        total = total + RoleNumber(table, i, FieldRole::Quantity) * RoleNumber(table, i, FieldRole::UnitPrice);
    return total;
}

void BlankRecord(ListTable& table, int slot) {
    const ListDescription& list = *table.Description;
    std::memset(RecordOf(table, slot), 0, RecordSize(table));
    for (int i = 0; i < list.FieldCount; ++i) {
        const ListField& field = list.Fields[i];
        if (field.Blank != nullptr) SetFieldString(table, slot, field, field.Blank);
        if (field.Form == FieldForm::Date) SetFieldDate(table, slot, field, Today);
    }
}

void ClearListTable(ListTable& table) {
    for (int slot = 1; slot <= table.Description->RecordCount; ++slot) BlankRecord(table, slot);
}

void CopyRecord(ListTable& table, int to, int from) {
    std::memmove(RecordOf(table, to), RecordOf(table, from), RecordSize(table));
}

void SwapRecords(ListTable& table, int first, int second) {
    std::swap_ranges(RecordOf(table, first), RecordOf(table, first) + RecordSize(table), RecordOf(table, second));
}

void Revalue(ListTable& table, int slot) {
    const ListDescription& list = *table.Description;
    Real48 worth = RoleNumber(table, slot, FieldRole::UnitPrice) * RoleNumber(table, slot, FieldRole::Quantity);
    SetFieldNumber(table, slot, RoleField(list, FieldRole::Worth), worth);
    if (const ListField* dated = FieldWithRole(list, FieldRole::PriceDate)) SetFieldDate(table, slot, *dated, Today);
}

void Reprice(ListTable& table, int slot) {
    Real48 quantity = RoleNumber(table, slot, FieldRole::Quantity);
    if (IsZero(quantity)) return;
    SetFieldNumber(table, slot, RoleField(*table.Description, FieldRole::UnitPrice),
                   RoleNumber(table, slot, FieldRole::Worth) / quantity);
}

std::string FieldText(const ListTable& table, int slot, const ListField& field) {
    switch (field.Form) {
        case FieldForm::Text: return FieldString(table, slot, field);
        case FieldForm::Secret: return std::string(FieldString(table, slot, field).size(), '*');
        case FieldForm::Number: return FormatFixed(FieldNumber(table, slot, field), field.Width, field.Decimals);
        case FieldForm::Option: return OptionName(FieldOption(table, slot, field));
        case FieldForm::Date: return DateText(FieldDate(table, slot, field));
    }
    return "";
}

// A damaged length byte beyond the field reads as the field's maximum.
std::string FieldString(const ListTable& table, int slot, const ListField& field) {
    const char* bytes = FieldBytes(table, slot, field);
    return std::string(bytes + 1, std::min<int>(static_cast<uint8_t>(bytes[0]), field.Width));
}

// Keeps the first Width characters; the bytes after the text are zeroed.
void SetFieldString(ListTable& table, int slot, const ListField& field, std::string_view text) {
    char* bytes = FieldBytes(table, slot, field);
    size_t length = std::min<size_t>(text.size(), static_cast<size_t>(field.Width));
    bytes[0] = static_cast<char>(length);
    std::memset(bytes + 1, 0, static_cast<size_t>(field.Width));
    std::memcpy(bytes + 1, text.data(), length);
}

Real48 FieldNumber(const ListTable& table, int slot, const ListField& field) {
    return Load<Real48>(FieldBytes(table, slot, field));
}

void SetFieldNumber(ListTable& table, int slot, const ListField& field, Real48 number) {
    Keep(FieldBytes(table, slot, field), number);
}

uint8_t FieldOption(const ListTable& table, int slot, const ListField& field) {
    return Load<uint8_t>(FieldBytes(table, slot, field));
}

void SetFieldOption(ListTable& table, int slot, const ListField& field, uint8_t option) {
    Keep(FieldBytes(table, slot, field), option);
}

DosDate FieldDate(const ListTable& table, int slot, const ListField& field) {
    return Load<DosDate>(FieldBytes(table, slot, field));
}

void SetFieldDate(ListTable& table, int slot, const ListField& field, DosDate date) {
    Keep(FieldBytes(table, slot, field), date);
}

Real48 RoleNumber(const ListTable& table, int slot, FieldRole role) {
    return FieldNumber(table, slot, RoleField(*table.Description, role));
}
