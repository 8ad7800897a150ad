// SPDX-License-Identifier: MIT
// The commands of kalvano-data that read the history beside a list.
#pragma once
#include <string>

// history FILE and chart FILE, with --item, --from and --to; argv[1] is the
// command. The exit status.
bool IsHistoryCommand(const std::string& command);
int RunHistoryCommand(int argc, char** argv);

// export --history: the history as a journal (hledger or beancount) on
// standard output. The exit status.
int ExportHistory(const std::string& path, bool beancount);
