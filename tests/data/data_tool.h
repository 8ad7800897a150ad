// SPDX-License-Identifier: MIT
// Runs kalvano-data, and the tools that judge what it writes, as child
// processes in a folder of the test's own.
#pragma once
#include <string>
#include <vector>

#include "support/e2e.h"

struct ToolRun {
    int Exit;
    std::string Out;
    std::string Err;
};

// The program (or any command) with these arguments, in the folder; its
// standard input the file of the folder named `input` (none: /dev/null).
ToolRun RunIn(const TempFolder& folder, const std::string& program, const std::vector<std::string>& arguments,
              const std::string& input = "");
ToolRun RunData(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& input = "");

// The account or stock table (slots 1 to 80, as the test filled them) as a file of the folder.
void WriteAccountFile(const TempFolder& folder, const std::string& name);
void WriteStockFile(const TempFolder& folder, const std::string& name);

// The query of the README's bean-query line for the file (s.beancount,
// h.beancount); empty when the README has none.
std::string ReadmeBeanQuery(const std::string& file);
// The number a tool shows last ("21388.95 USD" gives "21388.95"), as written.
std::string LastNumberText(const std::string& output);
// The number text rounded to cents as the screen rounds ("21388.95" for
// "21388.9462"); "" when it shows fewer places.
std::string ShownCents(const std::string& number);
