// SPDX-License-Identifier: MIT
#include "data/history_commands.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/command_line.h"
#include "data/history_report.h"
#include "data/message_text.h"
#include "platform/clock.h"
#include "platform/output_terminal.h"

namespace {

// An empty Item stands for the whole list: the commands then work on the totals by date.
struct HistoryRequest {
    std::string Command;
    std::string File;
    std::string Item;
    DateRange Range;
};

// The date is checked by parsing but kept as the text typed. On failure date is untouched and
// error names the option and the value, which may be empty when the option came last.
bool ReadDateOption(const std::string& name, const std::string& value, std::string& date, std::string& error) {
    DosDate parsed;
    if (!ReadIsoDate(value, parsed)) {
        error = name + " takes a date YYYY-MM-DD, not '" + value + "'";
        return false;
    }
    date = value;
    return true;
}

bool ReadHistoryRequest(int argc, char** argv, HistoryRequest& request, std::string& error) {
    request.Command = argv[1];
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        if (OptionValue(argc, argv, i, "--item", value)) {
            if (!request.Item.empty()) {
                error = "--item is given twice: " + request.Command + " shows one item";
                return false;
            }
            request.Item = value;
        } else if (OptionValue(argc, argv, i, "--from", value)) {
            if (!ReadDateOption("--from", value, request.Range.From, error)) return false;
        } else if (OptionValue(argc, argv, i, "--to", value)) {
            if (!ReadDateOption("--to", value, request.Range.To, error)) return false;
        } else if (argument == "--") {
            for (++i; i < argc; ++i) files.push_back(argv[i]);
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "' for " + request.Command;
            return false;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 1) {
        error = request.Command + " takes one FILE";
        return false;
    }
    request.File = files.front();
    const DateRange& range = request.Range;
    if (!range.From.empty() && !range.To.empty() && range.From > range.To) {
        error = "--from " + range.From + " comes after --to " + range.To + ": no date lies between them";
        return false;
    }
    return true;
}

// Far beyond any history a copy of the program writes in decades of saves.
constexpr size_t HistoryInputLimit = 1024u * 1024 * 1024;

// A history given on standard input.
bool ReadStandardInput(std::string& text, std::string& reason) {
    if (!ReadInput(StandardStream, text, HistoryInputLimit, reason)) return false;
    if (text.size() <= HistoryInputLimit) return true;
    reason = "larger than " + std::to_string(HistoryInputLimit / (1024 * 1024)) + " MB: not read";
    return false;
}

// The history of the list ("-": a history on standard input), whose first
// read says the lines it skipped; `name` is what the messages call it.
bool SourceFor(const std::string& listPath, HistorySource& source, std::string& name) {
    if (IsStandardStream(listPath)) {
        name = "standard input";
        std::string text, reason;
        if (!ReadStandardInput(text, reason)) {
            Failure(name + ": " + reason);
            return false;
        }
        source = HistoryText(std::move(text));
    } else {
        name = HistoryPathOfList(listPath);
        source = HistoryFile(name);
    }
    source.OnSkipped = [name](const std::string& skipped) { WriteMessage(name + ": " + skipped + ": skipped"); };
    return true;
}

std::vector<HistoryPoint> InRangeOnly(const std::vector<HistoryPoint>& points, const DateRange& range) {
    std::vector<HistoryPoint> kept;
    for (const HistoryPoint& point : points)
        if (InRange(range, point.Date)) kept.push_back(point);
    return kept;
}

}   // namespace

bool IsHistoryCommand(const std::string& command) { return command == "history" || command == "chart"; }

int RunHistoryCommand(int argc, char** argv) {
    HistoryRequest request;
    std::string error;
    if (!ReadHistoryRequest(argc, argv, request, error)) return UsageError(error);
    HistorySource history;
    std::string path;
    if (!SourceFor(request.File, history, path)) return 1;
    HistoryRecord item;
    if (!request.Item.empty() && !FindItem(history, request.Item, item, error)) return Failure(path + ": " + error);
    bool chart = request.Command == "chart";
    std::string text;
    std::vector<HistoryPoint> points;
    const DateRange& range = request.Range;
    if (!chart)
        text = request.Item.empty() ? TotalsReport(TotalsByDate(history), range) : ItemReport(history, item, range);
    else
        points = InRangeOnly(request.Item.empty() ? TotalsByDate(history) : ItemValuesByDate(history, item), range);
    // Each of these reads the history anew, the report after --item's search too.
    if (!history.Failure.empty()) return Failure(path + ": " + history.Failure);
    if (!chart) return Answer(text);
    if (points.empty()) return Failure(path + ": no saved values to draw");
    std::string what = request.Item.empty() ? "total value" : ItemName(item) + " value";
    return Answer(PrintableText(std::filesystem::path(path).filename().string()) + ": " + what + " in USD\n" +
                  ChartText(points, OutputColumns(), OutputTakesUtf8()));
}

int ExportHistory(const std::string& path, bool beancount) {
    if (IsStandardStream(path)) return UsageError("export --history takes the list's FILE, not -: its kind comes from its name");
    HistorySource history;
    std::string historyPath;
    if (!SourceFor(path, history, historyPath)) return 1;
    ListKind kind;
    std::string listName = historyPath.substr(0, historyPath.size() - std::char_traits<char>::length(HistorySuffix));
    if (!ListKindOfName(listName, kind)) return UsageError(path + ": a list file ends in .ACT or .STK");
    std::string name = std::filesystem::path(listName).filename().string();
    std::string text = beancount ? HistoryAsBeancount(Describe(kind), name, history)
                                   : HistoryAsLedgerJournal(Describe(kind), name, history);
    if (!history.Failure.empty()) return Failure(historyPath + ": " + history.Failure);
    return Answer(text);
}
