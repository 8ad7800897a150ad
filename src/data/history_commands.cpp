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

struct HistoryRequest {
    std::string Command;
    std::string File;
    std::string Item;
    DateRange Range;
};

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
    return true;
}

// The history of the list, whose first read says the lines it skipped.
HistorySource SourceFor(const std::string& listPath) {
    HistorySource source = HistoryFile(HistoryPathOfList(listPath));
    source.OnSkipped = [path = source.Path](const std::string& skipped) { WriteMessage(path + ": " + skipped + ": skipped"); };
    return source;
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
    HistorySource history = SourceFor(request.File);
    const std::string path = history.Path;
    HistoryRecord item;
    if (!request.Item.empty() && !FindItem(history, request.Item, item, error)) return Failure(path + ": " + error);
    std::vector<HistoryPoint> totals;
    if (request.Item.empty()) totals = TotalsByDate(history);
    if (!history.Failure.empty()) return Failure(path + ": " + history.Failure);
    std::string text;
    if (request.Command == "history") {
        text = request.Item.empty() ? TotalsReport(totals, request.Range) : ItemReport(history, item, request.Range);
    } else {
        std::vector<HistoryPoint> points =
            InRangeOnly(request.Item.empty() ? totals : ItemValuesByDate(history, item), request.Range);
        if (points.empty()) return Failure(path + ": no saved values to draw");
        std::string what = request.Item.empty() ? "total value" : item.First + ":" + item.Second + " value";
        text = std::filesystem::path(path).filename().string() + ": " + what + " in USD\n" +
               ChartText(points, OutputColumns(), OutputTakesUtf8());
    }
    if (!WriteToStandardOutput(text)) return Failure("cannot write to standard output");
    return 0;
}

int ExportHistory(const std::string& path, bool beancount) {
    HistorySource history = SourceFor(path);
    const std::string historyPath = history.Path;
    ListKind kind;
    std::string listName = historyPath.substr(0, historyPath.size() - std::char_traits<char>::length(HistorySuffix));
    if (!ListKindOfName(listName, kind)) return UsageError(path + ": a list file ends in .ACT or .STK");
    std::string name = std::filesystem::path(listName).filename().string();
    std::string text = beancount ? HistoryAsBeancount(Describe(kind), name, history)
                                   : HistoryAsLedgerJournal(Describe(kind), name, history);
    if (!history.Failure.empty()) return Failure(historyPath + ": " + history.Failure);
    if (!WriteToStandardOutput(text)) return Failure("cannot write to standard output");
    return 0;
}
