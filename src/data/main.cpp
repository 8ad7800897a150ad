// SPDX-License-Identifier: MIT
// kalvano-data: the account and stock lists taken to spreadsheets and
// plain-text ledgers, and lists typed elsewhere brought back as list files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "data/iso_date.h"
#include "data/journals.h"
#include "data/list_csv.h"
#include "data/list_file.h"
#include "platform/files.h"

namespace {

constexpr char HelpText[] =
    "Usage: kalvano-data export [--format csv|hledger|beancount] [--date YYYY-MM-DD]\n"
    "                           [--with-codes] FILE [FILE]\n"
    "       kalvano-data import [--force] FILE.csv OUT.ACT|OUT.STK\n"
    "       kalvano-data --help | --version\n"
    "\n"
    "export writes the list of an account file (.ACT) or a stock file (.STK) to\n"
    "standard output: as CSV (the default; UTF-8, one header row, numbers that\n"
    "read back exactly), as an hledger or ledger journal, or as a beancount file.\n"
    "The prices are those of the list, dated --date (default today). The accounts'\n"
    "security codes go into the CSV only with --with-codes. An account file and a\n"
    "stock file given together go into one journal.\n"
    "\n"
    "import reads such a CSV file and writes OUT, an account or stock file as the\n"
    "extension says. Every row is checked as the screens check typed fields; on any\n"
    "bad row nothing is written. An existing OUT is replaced only with --force.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, checked or written, 2 a usage\n"
    "error. See kalvano-data(1).\n";

enum Format { CsvFormat, LedgerFormat, BeancountFormat };

struct FormatName {
    const char* Name;
    Format Value;
};

constexpr FormatName FormatNames[] = {
    {"csv", CsvFormat}, {"hledger", LedgerFormat}, {"ledger", LedgerFormat}, {"beancount", BeancountFormat}};

struct Request {
    std::string Command;
    Format OutputFormat = CsvFormat;
    bool DateGiven = false;
    DosDate Date{};
    bool WithCodes = false;
    bool Force = false;
    std::vector<std::string> Files;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kalvano-data: %s\nTry 'kalvano-data --help'.\n", message.c_str());
    return 2;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "kalvano-data: %s\n", message.c_str());
    return 1;
}

bool ReadFormat(const std::string& text, Format& format) {
    for (const FormatName& name : FormatNames) {
        if (text == name.Name) {
            format = name.Value;
            return true;
        }
    }
    return false;
}

// The value of an option given as "--name value" or "--name=value".
bool OptionValue(int argc, char** argv, int& i, const char* name, std::string& value) {
    size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return false;
    if (argv[i][length] == '=') {
        value = argv[i] + length + 1;
        return true;
    }
    if (argv[i][length] != '\0') return false;
    value = i + 1 < argc ? argv[++i] : "";
    return true;
}

// Parses the command line; a usage error gives its message in `error`.
bool ReadRequest(int argc, char** argv, Request& request, std::string& error) {
    request.Command = argv[1];
    if (request.Command != "export" && request.Command != "import") {
        error = "unknown command '" + request.Command + "' (export or import)";
        return false;
    }
    bool exporting = request.Command == "export";
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        if (exporting && OptionValue(argc, argv, i, "--format", value)) {
            if (!ReadFormat(value, request.OutputFormat)) {
                error = "--format takes csv, hledger or beancount, not '" + value + "'";
                return false;
            }
        } else if (exporting && OptionValue(argc, argv, i, "--date", value)) {
            if (!ReadIsoDate(value, request.Date)) {
                error = "--date takes a date YYYY-MM-DD, not '" + value + "'";
                return false;
            }
            request.DateGiven = true;
        } else if (exporting && argument == "--with-codes") {
            request.WithCodes = true;
        } else if (!exporting && argument == "--force") {
            request.Force = true;
        } else if (argument == "--") {
            for (++i; i < argc; ++i) request.Files.push_back(argv[i]);
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "' for " + request.Command;
            return false;
        } else {
            request.Files.push_back(argument);
        }
    }
    bool counted = exporting ? !request.Files.empty() && request.Files.size() <= 2 : request.Files.size() == 2;
    if (!counted) {
        error = exporting ? "export takes one FILE, or an account file and a stock file"
                          : "import takes FILE.csv and OUT.ACT or OUT.STK";
        return false;
    }
    if (exporting && request.Files.size() > 1 && request.OutputFormat == CsvFormat) {
        error = "the CSV format takes one FILE: a journal (--format hledger or beancount) takes two";
        return false;
    }
    if (request.WithCodes && request.OutputFormat != CsvFormat) {
        error = "--with-codes goes with the CSV format only: journals never hold security codes";
        return false;
    }
    return true;
}

bool WriteOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int Export(const Request& request) {
    std::vector<JournalList> lists;
    for (const std::string& path : request.Files) {
        ListKind kind;
        std::string reason;
        if (!ReadListFile(path, kind, reason)) return Failure(path + ": " + reason);
        if (!lists.empty() && lists.front().Kind == kind)
            return UsageError("two " + std::string(kind == ListKind::Accounts ? "account" : "stock") +
                              " files: a journal takes one account file and one stock file");
        lists.push_back({kind, std::filesystem::path(path).filename().string()});
    }
    DosDate date = request.DateGiven ? request.Date : Today;
    ListKind kind = lists.front().Kind;
    std::string text;
    switch (request.OutputFormat) {
        case CsvFormat: text = ListAsCsv(kind, request.WithCodes); break;
        case LedgerFormat: text = ListAsLedgerJournal(lists, date); break;
        case BeancountFormat: text = ListAsBeancount(lists, date); break;
    }
    if (request.WithCodes && kind == ListKind::Accounts)
        std::fputs("kalvano-data: the output holds the accounts' security codes: keep it private\n", stderr);
    if (!WriteOut(text)) return Failure("cannot write to standard output");
    return 0;
}

// The faults and the warnings of an import, in the order of their lines.
void ReportByLine(const std::string& csvPath, const ImportResult& result) {
    struct Line {
        const ImportFault* Entry;
        const char* Kind;
    };
    std::vector<Line> lines;
    for (const ImportFault& warning : result.Warnings) lines.push_back({&warning, "warning: "});
    for (const ImportFault& fault : result.Faults) lines.push_back({&fault, ""});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.Entry->Line < b.Entry->Line; });
    for (const Line& line : lines)
        std::fprintf(stderr, "%s:%d: %s%s\n", csvPath.c_str(), line.Entry->Line, line.Kind, line.Entry->Reason.c_str());
}

int Import(const Request& request) {
    const std::string& csvPath = request.Files[0];
    const std::string& outPath = request.Files[1];
    ListKind kind;
    if (!ListKindOfName(outPath, kind)) return UsageError(outPath + ": the output file must end in .ACT or .STK");
    std::string target = ListFileTarget(outPath);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error)) && !request.Force)
        return Failure(target + " exists: --force replaces it");
    std::string csv;
    if (!ReadWholeFile(csvPath, csv)) return Failure(csvPath + ": " + UnreadReason(csvPath));
    ImportResult result = ListFromCsv(csv, kind);
    ReportByLine(csvPath, result);
    if (!result.Faults.empty()) return Failure("nothing written to " + target);
    for (const std::string& note : result.Notes) std::fprintf(stderr, "kalvano-data: %s\n", note.c_str());
    std::string reason;
    if (!WriteListFile(target, kind, reason)) return Failure(target + ": " + reason);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("a command is missing (export or import)");
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        std::printf("kalvano-data %s\n", KALVANO_VERSION);
        return 0;
    }
    Today = SystemDate();   // the date of blank stock slots, and of prices unless --date
    Request request;
    std::string error;
    if (!ReadRequest(argc, argv, request, error)) return UsageError(error);
    return request.Command == "export" ? Export(request) : Import(request);
}
