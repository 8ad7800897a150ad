// SPDX-License-Identifier: MIT
#include "data/list_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "data/command_line.h"
#include "platform/files.h"

namespace {

// Moves whole list tables between memory and disk and puts failures into words. Reading identifies
// the kind by the exact file size, copies each record into its slot and then counts the list.
// Writing sends every slot of the table, used or not, so that the file has the size by which
// reading will know it again. Both work on the program's shared tables, so reading a second file
// of the same kind replaces the first.
struct FileError {
    int Code;
    const char* Words;
};

constexpr FileError FileErrors[] = {
    {2, "file not found"},      {3, "path not found"},     {4, "too many open files"}, {5, "access denied"},
    {100, "read past the end"}, {101, "disk write error"}, {103, "file not open"},
};

// A code without an entry in the table is given by its number, as "error 112".
std::string FileErrorText(int code) {
    for (const FileError& error : FileErrors)
        if (error.Code == code) return error.Words;
    return "error " + std::to_string(code);
}

size_t LargestListFile() {
    size_t largest = 0;
    for (ListKind each : ListKinds) largest = std::max(largest, TableSize(Describe(each)));
    return largest;
}

std::string SizesExpected() {
    return "an account file is 5440 bytes (80 records of 68), a stock file 4800 bytes (80 records of 60)";
}

}   // namespace

bool ReadListFile(const std::string& path, ListTable& table, std::string& reason) {
    // No more than the larger list is read: a larger file is neither.
    std::string bytes;
    if (!ReadInput(path, bytes, LargestListFile(), reason)) return false;
    for (ListKind each : ListKinds) {
        const ListDescription& list = Describe(each);
        if (bytes.size() != TableSize(list)) continue;
        table = MakeListTable(list);
        std::memcpy(RecordOf(table, 1), bytes.data(), bytes.size());
        CountList(table);
        return true;
    }
    uintmax_t size = bytes.size();
    std::error_code error;
    // Beyond the bytes read, the file's own size; standard input has none.
    bool larger = size > LargestListFile();
    if (larger && !IsStandardStream(path)) size = std::filesystem::file_size(path, error);
    reason = "neither an account file nor a stock file: " +
             std::string(larger && IsStandardStream(path) ? "more than " + std::to_string(LargestListFile())
                                                          : std::to_string(size)) +
             " bytes, where " +
             SizesExpected();
    return false;
}

bool WriteListFile(const std::string& path, const ListTable& table, std::string& reason) {
    const ListDescription& list = *table.Description;
    DosFile file;
    int code = CreateFile(file, path, list.RecordSize, ReportFailure, list.PrivateFile);
    for (int slot = 1; slot <= list.RecordCount && code == 0; ++slot)
        code = WriteRecord(file, RecordOf(table, slot), ReportFailure);
    int closed = CloseFile(file, ReportFailure);
    if (code == 0) code = closed;
    if (code != 0) reason = "cannot be written (" + (file.Cause.empty() ? FileErrorText(code) : file.Cause) + ")";
    return code == 0;
}

// Only the last extension counts: "list.act.csv" is no list file, and neither is a file named just
// ".ACT", which has no extension. The kind stays unchanged when the result is false.
bool ListKindOfName(const std::string& path, ListKind& kind) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 may have as char.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (ListKind each : ListKinds) {
        if (extension == Describe(each).Extension) {
            kind = each;
            return true;
        }
    }
    return false;
}

std::string ListFileTarget(const std::string& path) { return ResolveDosName(path); }
