// SPDX-License-Identifier: MIT
#include "data/list_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"

namespace {

struct ListLayout {
    ListKind Kind;
    const char* Extension;
    int RecordSize;
};

constexpr ListLayout Layouts[] = {
    {AccountList, ".ACT", static_cast<int>(sizeof(FundAccount))},
    {StockList, ".STK", static_cast<int>(sizeof(StockItem))},
};

struct FileError {
    int Code;
    const char* Words;
};

constexpr FileError FileErrors[] = {
    {2, "file not found"},      {3, "path not found"},     {4, "too many open files"}, {5, "access denied"},
    {100, "read past the end"}, {101, "disk write error"}, {103, "file not open"},
};

std::string FileErrorText(int code) {
    for (const FileError& error : FileErrors)
        if (error.Code == code) return error.Words;
    return "error " + std::to_string(code);
}

const ListLayout& LayoutOf(ListKind kind) { return Layouts[kind == AccountList ? 0 : 1]; }

std::string SizesExpected() {
    return "an account file is 5440 bytes (80 records of 68), a stock file 4800 bytes (80 records of 60)";
}

}   // namespace

std::string UnreadReason(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return "cannot be read";
    return std::filesystem::exists(path, error) ? "not a regular file" : "no such file";
}

namespace {

char* SlotBytes(ListKind kind, int slot) {
    return kind == AccountList ? reinterpret_cast<char*>(&Accounts[slot]) : reinterpret_cast<char*>(&Stocks[slot]);
}

}   // namespace

bool ReadListFile(const std::string& path, ListKind& kind, std::string& reason) {
    std::string bytes;
    if (ReadWholeFile(path, bytes) != 0) {
        reason = UnreadReason(path);
        return false;
    }
    for (const ListLayout& layout : Layouts) {
        size_t size = static_cast<size_t>(layout.RecordSize) * TableSlots;
        if (bytes.size() != size) continue;
        kind = layout.Kind;
        for (int slot = 1; slot <= TableSlots; ++slot)
            std::memcpy(SlotBytes(kind, slot), bytes.data() + (slot - 1) * layout.RecordSize, layout.RecordSize);
        if (kind == AccountList)
            CountAccounts();
        else
            CountStocks();
        return true;
    }
    reason = "neither an account file nor a stock file: " + std::to_string(bytes.size()) + " bytes, where " +
             SizesExpected();
    return false;
}

bool WriteListFile(const std::string& path, ListKind kind, std::string& reason) {
    const ListLayout& layout = LayoutOf(kind);
    DosFile file;
    int code = CreateFile(file, path, layout.RecordSize, ReportFailure, kind == AccountList);
    for (int slot = 1; slot <= TableSlots && code == 0; ++slot)
        code = WriteRecord(file, SlotBytes(kind, slot), ReportFailure);
    int closed = CloseFile(file, ReportFailure);
    if (code == 0) code = closed;
    if (code != 0) reason = "cannot be written (" + FileErrorText(code) + ")";
    return code == 0;
}

bool ListKindOfName(const std::string& path, ListKind& kind) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ListLayout& layout : Layouts) {
        if (extension == layout.Extension) {
            kind = layout.Kind;
            return true;
        }
    }
    return false;
}

std::string ListFileTarget(const std::string& path) { return ResolveDosName(path); }

int ListLength(ListKind kind) { return kind == AccountList ? AccountCount : StockCount; }
