// SPDX-License-Identifier: MIT
// The CSV reader and import fed any bytes, as a spreadsheet or a stranger's
// file brings them: every record read comes out of its own CSV text again,
// and a list that import takes, exported and imported again, is taken with
// the same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv.h"
#include "data/list_csv.h"
#include "portfolio/list_table.h"

namespace {

void CheckRecordsReadBack(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvFault fault;
    if (!ReadCsv(text, records, fault, ',')) return;
    for (const CsvRecord& record : records) {
        // After a first record, so that a byte order mark in a field is no file's mark.
        std::vector<CsvRecord> again;
        CsvFault againFault;
        if (!ReadCsv("x\r\n" + CsvRecordText(record.Fields), again, againFault, ',')) __builtin_trap();
        bool allEmpty = true;
        for (const std::string& field : record.Fields) allEmpty = allEmpty && field.empty();
        if (allEmpty && record.Fields.size() <= 1) continue;   // an empty line is no record
        if (again.size() != 2 || again.back().Fields != record.Fields) __builtin_trap();
    }
}

void CheckImportRoundTrip(std::string_view text, ListKind kind) {
    ListTable table = MakeListTable(Describe(kind));
    ImportResult first = ListFromCsv(text, table);
    if (!first.Faults.empty()) return;
    std::string exported = ListAsCsv(table, true);
    ListTable again = MakeListTable(Describe(kind));
    ImportResult second = ListFromCsv(exported, again);
    if (!second.Faults.empty() || ListAsCsv(again, true) != exported) __builtin_trap();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRecordsReadBack(text);
    CheckImportRoundTrip(text, ListKind::Accounts);
    CheckImportRoundTrip(text, ListKind::Stocks);
    return 0;
}
