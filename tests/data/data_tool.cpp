// SPDX-License-Identifier: MIT
#include "support/test_lists.h"
#include "data_tool.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/record_files.h"

namespace {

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
