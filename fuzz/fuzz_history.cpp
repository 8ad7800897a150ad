// SPDX-License-Identifier: MIT
// The history reader fed any bytes: every record it keeps must come out of
// its own line again, and the report, the chart and both journals must take
// whatever it kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/history_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    History history = ParseHistory(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const HistoryRecord& record : history.Records) {
        History again = ParseHistory(RecordLine(record));
        if (again.Records.size() != 1 || RecordLine(again.Records.front()) != RecordLine(record)) __builtin_trap();
    }
    HistorySource source = HistoryText(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<HistoryPoint> totals = TotalsByDate(source);
    if (!totals.empty()) {
        ChartText(totals, 80, true);
        ChartText(totals, 20, false);
    }
    HistoryAsLedgerJournal(Describe(ListKind::Accounts), "MAIN.ACT", source);
    HistoryAsBeancount(Describe(ListKind::Stocks), "STOCKS.STK", source);
    return 0;
}
