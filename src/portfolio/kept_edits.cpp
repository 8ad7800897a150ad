// SPDX-License-Identifier: MIT
#include "portfolio/kept_edits.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

constexpr char KeptSuffix[] = ".save";
constexpr char AsideSuffix[] = ".bad";

struct ListTable {
    char* Bytes;   // slots 1 to 80, as the file holds them
    int RecordSize;
};

ListTable TableOf(KeptList list) {
    if (list == KeptList::Accounts) return {reinterpret_cast<char*>(&Accounts[1]), sizeof(FundAccount)};
    return {reinterpret_cast<char*>(&Stocks[1]), sizeof(StockItem)};
}

size_t TableSize(const ListTable& table) { return static_cast<size_t>(table.RecordSize) * TableSlots; }

// The whole file, or false when it cannot be read. Only a regular file is
// read (a FIFO under the name would hold the start), and never more than a
// list can be: a larger file is damaged all the same.
constexpr size_t KeptFileLimit = 64 * 1024;

bool ReadWhole(const std::string& name, std::string& bytes) {
    return ReadWholeFile(ResolveDosName(name), bytes, KeptFileLimit);
}

}   // namespace

std::string ListFileName(KeptList list) { return list == KeptList::Accounts ? AccountFilePath() : StockFilePath(); }
std::string KeptEditsName(KeptList list) { return ListFileName(list) + KeptSuffix; }
std::string SetAsideName(KeptList list) { return KeptEditsName(list) + AsideSuffix; }

bool HasUnsavedEdits(KeptList list) {
    ListTable table = TableOf(list);
    std::string file;
    if (!ReadWhole(ListFileName(list), file)) return true;
    return file.size() != TableSize(table) || std::memcmp(file.data(), table.Bytes, file.size()) != 0;
}

bool KeepEdits(KeptList list) {
    ListTable table = TableOf(list);
    DosFile file;
    if (CreateFile(file, KeptEditsName(list), table.RecordSize, ReportFailure, true) != 0) return false;
    for (int slot = 0; slot < TableSlots; ++slot)
        WriteRecord(file, table.Bytes + static_cast<size_t>(slot) * table.RecordSize, ReportFailure);
    return CloseFile(file, ReportFailure) == 0;
}

KeptState FindKeptEdits(KeptList list) {
    std::string bytes;
    if (!ReadWhole(KeptEditsName(list), bytes)) return KeptState::None;
    return bytes.size() == TableSize(TableOf(list)) ? KeptState::Whole : KeptState::Damaged;
}

bool RestoreKeptEdits(KeptList list) {
    ListTable table = TableOf(list);
    std::string bytes;
    if (!ReadWhole(KeptEditsName(list), bytes) || bytes.size() != TableSize(table)) return false;
    std::memcpy(table.Bytes, bytes.data(), bytes.size());
    if (list == KeptList::Accounts)
        CountAccounts();
    else
        CountStocks();
    return true;
}

void RemoveKeptEdits(KeptList list) { std::remove(ResolveDosName(KeptEditsName(list)).c_str()); }

void SetKeptEditsAside(KeptList list) {
    std::rename(ResolveDosName(KeptEditsName(list)).c_str(), SetAsideName(list).c_str());
}
