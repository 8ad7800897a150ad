// SPDX-License-Identifier: MIT
// kalvano-data: the account and stock lists taken to spreadsheets and
// plain-text ledgers, and lists typed elsewhere brought back as list files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "data/command_help.h"
#include "data/command_line.h"
#include "data/history_commands.h"
#include "data/journals.h"
#include "data/list_csv.h"
#include "data/list_file.h"
#include "data/message_text.h"
#include "platform/files.h"
#include "portfolio/list_slots.h"

namespace {

enum Format { CsvFormat, LedgerFormat, BeancountFormat };

struct FormatName {
    const char* Name;
    Format Value;
};

// Two names share LedgerFormat, since one journal serves both hledger and ledger.
constexpr FormatName FormatNames[] = {
    {"csv", CsvFormat}, {"hledger", LedgerFormat}, {"ledger", LedgerFormat}, {"beancount", BeancountFormat}};

// The defaults are those of a command line without options. DateGiven is kept apart from Date so
// that Export can tell a missing date from a given one and use Today instead.
struct Request {
    std::string Command;
    Format OutputFormat = CsvFormat;
    bool DateGiven = false;
    DosDate Date{};
    bool WithCodes = false;
    bool Force = false;
    bool WithHistory = false;
    std::vector<std::string> Files;
};

// A list is at most 80 short rows: beyond this a file is no list, and is not
// read into memory.
constexpr size_t CsvLimit = 4 * 1024 * 1024;

// Names must match exactly, in lower case; an unknown one leaves the format unchanged.
bool ReadFormat(const std::string& text, Format& format) {
    for (const FormatName& name : FormatNames) {
        if (text == name.Name) {
            format = name.Value;
            return true;
        }
    }
    return false;
}

// Parses the command line; a usage error gives its message in `error`.
bool ReadRequest(int argc, char** argv, Request& request, std::string& error) {
    request.Command = argv[1];
    bool exporting = request.Command == "export";
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        if (exporting && (OptionValue(argc, argv, i, "--format", value) || OptionValue(argc, argv, i, "-f", value))) {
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
        } else if (exporting && argument == "--history") {
            request.WithHistory = true;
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
    if (exporting && std::count_if(request.Files.begin(), request.Files.end(), IsStandardStream) > 1) {
        error = "standard input (-) is read once: one FILE may be -";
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
    if (request.WithHistory &&
        (request.OutputFormat == CsvFormat || request.WithCodes || request.DateGiven || request.Files.size() > 1)) {
        error = "--history goes with --format hledger or beancount and one FILE, without --date or --with-codes";
        return false;
    }
    return true;
}

int Export(const Request& request) {
    if (request.WithHistory) return ExportHistory(request.Files[0], request.OutputFormat == BeancountFormat);
    std::vector<JournalList> lists;
    for (const std::string& path : request.Files) {
        ListTable table = MakeListTable(Describe(ListKind::Accounts));
        std::string reason;
        if (!ReadListFile(path, table, reason)) return Failure(path + ": " + reason);
        if (!lists.empty() && lists.front().Table.Description == table.Description)
            return UsageError("two " + std::string(table.Description->Noun) +
                              " files: a journal takes one account file and one stock file");
        lists.push_back({table, IsStandardStream(path) ? "standard input" : std::filesystem::path(path).filename().string()});
    }
    DosDate date = request.DateGiven ? request.Date : Today;
    const ListTable& first = lists.front().Table;
    std::string text;
    switch (request.OutputFormat) {
        case CsvFormat: text = ListAsCsv(first, request.WithCodes); break;
        case LedgerFormat: text = ListAsLedgerJournal(lists, date); break;
        case BeancountFormat: text = ListAsBeancount(lists, date); break;
    }
    if (request.WithCodes && first.Description->PrivateFile)
        WriteMessage("the output holds the accounts' security codes: keep it private");
    return Answer(text);
}

// The faults and the warnings of an import, in the order of their lines.
void ReportByLine(const std::string& csvPath, const ImportResult& result) {
    // Points into the result's vectors, which must stay unchanged while the lines are in use.
    struct Line {
        const ImportFault* Entry;
        const char* Kind;
    };
    std::vector<Line> lines;
    for (const ImportFault& warning : result.Warnings) lines.push_back({&warning, "warning: "});
    for (const ImportFault& fault : result.Faults) lines.push_back({&fault, ""});
    // The stable sort keeps the order of insertion within a line, so a line's warnings come before
    // its faults.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.Entry->Line < b.Entry->Line; });
    for (const Line& line : lines)
        WriteMessageLine(csvPath + ":" + std::to_string(line.Entry->Line) + ": " + line.Kind + line.Entry->Reason);
}

// How messages name the CSV file.
std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

// The CSV file read whole; false once the failure is said.
bool ReadCsvInput(const std::string& csvPath, const std::string& target, std::string& csv) {
    std::string reason;
    if (!ReadInput(csvPath, csv, CsvLimit, reason)) {
        Failure(InputName(csvPath) + ": " + reason);
        return false;
    }
    if (csv.size() <= CsvLimit) return true;
    Failure(InputName(csvPath) + ": larger than " + std::to_string(CsvLimit / (1024 * 1024)) +
            " MB, far more than a list of " + std::to_string(TableSlots) + " rows: nothing written to " + target);
    return false;
}

// Reads the CSV into the table; false once its faults are said.
bool TakeCsv(const std::string& csvPath, const std::string& csv, ListTable& table, const std::string& target,
             const std::vector<std::string>& replacedKeys) {
    ImportResult result = ListFromCsv(csv, table, replacedKeys);
    ReportByLine(InputName(csvPath), result);
    if (!result.Faults.empty()) {
        Failure("nothing written to " + target);
        return false;
    }
    for (const std::string& note : result.Notes) WriteMessage(note);
    return true;
}

// import FILE.csv -: the list file on standard output, of the list whose
// columns the header names.
int ImportToStandardOutput(const std::string& csvPath) {
    std::string csv;
    if (!ReadCsvInput(csvPath, "standard output", csv)) return 1;
    ListKind kind;
    if (!CsvListKind(csv, kind))
        return Failure(InputName(csvPath) +
                       ":1: the header names the columns of neither list, so the kind of list to write is unknown");
    ListTable table = MakeListTable(Describe(kind));
    if (!TakeCsv(csvPath, csv, table, "standard output", {})) return 1;
    return Answer(std::string(TableBytes(table)));
}

// The second keys (account numbers, symbols) of the list an import
// replaces, where it is a list of the same kind that can be read.
std::vector<std::string> ReplacedKeys(const std::string& target, ListKind kind) {
    ListTable old = MakeListTable(Describe(kind));
    std::string reason;
    if (!ReadListFile(target, old, reason) || old.Description != &Describe(kind)) return {};
    return SecondKeysOfTable(old);
}

int Import(const Request& request) {
    const std::string& csvPath = request.Files[0];
    const std::string& outPath = request.Files[1];
    if (IsStandardStream(outPath)) return ImportToStandardOutput(csvPath);
    ListKind kind;
    if (!ListKindOfName(outPath, kind)) return UsageError(outPath + ": the output file must end in .ACT or .STK");
    std::string target = ListFileTarget(outPath);
    // Held until the end, so that no copy of kalvano starts there meanwhile
    // and later saves its own list over the imported one.
    std::string held;
    if (!HoldFolderOf(target, held)) return Failure(held + ": nothing written to " + target);
    std::error_code error;
    bool replacing = std::filesystem::exists(std::filesystem::symlink_status(target, error));
    if (replacing && !request.Force) return Failure(target + " exists: --force replaces it");
    std::string csv;
    if (!ReadCsvInput(csvPath, target, csv)) return 1;
    std::vector<std::string> replaced = replacing ? ReplacedKeys(target, kind) : std::vector<std::string>{};
    ListTable table = MakeListTable(Describe(kind));
    if (!TakeCsv(csvPath, csv, table, target, replaced)) return 1;
    std::string reason;
    if (!WriteListFile(target, table, reason)) return Failure(target + ": " + reason);
    return 0;
}

constexpr char CommandList[] = " (export, import, history, chart or help)";

// kalvano-data help [COMMAND]
int Help(int argc, char** argv) {
    if (argc == 2) return Answer(ProgramHelp());
    if (argc > 3) return UsageError("help takes one COMMAND");
    if (!IsCommand(argv[2])) return UsageError("no command '" + std::string(argv[2]) + "'" + CommandList);
    return Answer(CommandHelp(argv[2]));
}

int Run(int argc, char** argv) {
    if (argc < 2) return UsageError(std::string("a command is missing") + CommandList);
    std::string command = argv[1];
    if (command == "--help" || command == "-h") return Answer(ProgramHelp());
    if (command == "--version" || command == "-V") return Answer(std::string("kalvano-data ") + KALVANO_VERSION + "\n");
    if (!IsCommand(command)) return UsageError("unknown command '" + command + "'" + CommandList);
    if (AsksForHelp(argc, argv)) return Answer(CommandHelp(command));
    if (command == "help") return Help(argc, argv);
    Today = SystemDate();   // the date of blank stock slots, and of prices unless --date
    if (IsHistoryCommand(argv[1])) return RunHistoryCommand(argc, argv);
    Request request;
    std::string error;
    if (!ReadRequest(argc, argv, request, error)) return UsageError(error);
    return request.Command == "export" ? Export(request) : Import(request);
}

}   // namespace

int main(int argc, char** argv) {
    // A safety net only: every input is bounded before it is read, so that
    // nothing should throw; should it still, the end is a message, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        return Failure(std::string("stopped: ") + failure.what());
    }
}
