// SPDX-License-Identifier: MIT
#include "support/test_lists.h"
#include "data_tool.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "support/record_files.h"

namespace {

// Runs a program through the shell inside the test's folder and hands back its exit code and both
// outputs, caught in two files there. Single quotes keep each argument whole; a quote within one
// closes, escapes and reopens, so a'b becomes 'a'\''b'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}   // namespace

ToolRun RunIn(const TempFolder& folder, const std::string& program, const std::vector<std::string>& arguments,
              const std::string& input) {
    std::string command = "cd " + ShellQuoted(folder.Path) + " && " + ShellQuoted(program);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    command += " >.run.out 2>.run.err <" + (input.empty() ? std::string("/dev/null") : ShellQuoted(input));
    int status = std::system(command.c_str());
    ToolRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = folder.Read(".run.out");
    run.Err = folder.Read(".run.err");
    std::remove(folder.PathOf(".run.out").c_str());
    std::remove(folder.PathOf(".run.err").c_str());
    return run;
}

ToolRun RunData(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& input) {
    return RunIn(folder, KALVANO_DATA_BINARY, arguments, input);
}

void WriteAccountFile(const TempFolder& folder, const std::string& name) { folder.Write({name, std::string(TableBytes(Lists.Accounts))}); }

void WriteStockFile(const TempFolder& folder, const std::string& name) { folder.Write({name, std::string(TableBytes(Lists.Stocks))}); }

std::string ReadmeBeanQuery(const std::string& file) {
    std::string readme = ReadSourceFile("README.md");
    std::string start = "\nbean-query " + file + " \"";
    size_t at = readme.find(start);
    if (at == std::string::npos) return "";
    at += start.size();
    size_t end = readme.find('\n', at);
    size_t close = readme.rfind('"', end);
    return close == std::string::npos || close < at ? "" : readme.substr(at, close - at);
}

std::string LastNumberText(const std::string& output) {
    std::string line = output.substr(0, output.find_last_not_of(" \n") + 1);
    line = line.substr(line.rfind('\n') + 1);
    std::string digits;
    for (char c : line)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
    return digits;
}

std::string ShownCents(const std::string& number) {
    size_t point = number.find('.');
    if (point == std::string::npos || number.size() - point - 1 < 2) return "";
    bool negative = !number.empty() && number[0] == '-';
    std::string fraction = number.substr(point + 1) + "0";
    long long cents = std::stoll("0" + number.substr(negative ? 1 : 0, point - (negative ? 1 : 0))) * 100 +
                      std::stoll(fraction.substr(0, 2));
    if (fraction[2] >= '5') ++cents;   // half a cent away from zero, as the screen rounds
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", negative ? "-" : "", cents / 100, cents % 100);
    return text;
}
