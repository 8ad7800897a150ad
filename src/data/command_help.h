// SPDX-License-Identifier: MIT
// The help of kalvano-data: one entry a command, its usage lines, what it
// does, its options and an example. `kalvano-data --help` gives every
// command's usage and what it does; `help COMMAND` and `COMMAND --help` the
// whole entry.
#pragma once
#include <string>

// A command kalvano-data has (export, import, history, chart, help).
bool IsCommand(const std::string& name);

// The help of the whole program.
std::string ProgramHelp();
// The help of one command; empty for a name that is none.
std::string CommandHelp(const std::string& name);

// --help or -h among the arguments after the command, before a "--".
bool AsksForHelp(int argc, char** argv);
