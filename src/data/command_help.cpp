// SPDX-License-Identifier: MIT
#include "data/command_help.h"

#include <cstring>

namespace {

struct HelpEntry {
    const char* Name;
    const char* Usage;     // lines after "kalvano-data ", one a form of the command;
                           // a line that begins with a blank goes on the form before
    const char* Summary;   // what it does, a paragraph
    const char* Options;   // the option lines
    const char* Example;
};

constexpr HelpEntry HelpEntries[] = {
    {"export",
     "export [-f csv|hledger|beancount] [--date YYYY-MM-DD]\n"
     "       [--with-codes] FILE [FILE]\n"
     "export -f hledger|beancount --history FILE\n",
     "export writes the list of an account file (.ACT) or a stock file (.STK) to\n"
     "standard output: as CSV (the default; UTF-8, one header row, numbers that\n"
     "read back exactly), as an hledger or ledger journal, or as a beancount file.\n"
     "The prices are those of the list, dated --date (default today). The accounts'\n"
     "security codes go into the CSV only with --with-codes. An account file and a\n"
     "stock file given together go into one journal. FILE - reads the list from\n"
     "standard input. --history writes every price of the history beside FILE,\n"
     "dated, and the shares held from each date on.\n",
     "  -f, --format FORMAT  csv (the default), hledger (or ledger) or beancount\n"
     "      --date DATE      the date of the prices and openings of a journal\n"
     "      --with-codes     the accounts' security codes in the CSV\n"
     "      --history        the history beside FILE as a journal\n",
     "kalvano-data export -f hledger MAIN.ACT STOCKS.STK > lists.journal\n"},
    {"import",
     "import [--force] FILE.csv OUT.ACT|OUT.STK|-\n",
     "import reads a CSV file as export writes it or a spreadsheet saves it and\n"
     "writes OUT, an account or stock file as the extension says. Every row is\n"
     "checked as the screens check typed fields; on any bad row nothing is\n"
     "written. An existing OUT is replaced only with --force. FILE.csv - reads\n"
     "standard input; OUT - writes the list file to standard output, an account\n"
     "or a stock file as the header's columns say.\n",
     "      --force          replace an existing OUT\n",
     "kalvano-data import --force accounts.csv MAIN.ACT\n"},
    {"history",
     "history [--item ITEM] [--from DATE] [--to DATE] FILE\n",
     "history prints the list's total at each date of FILE.history, the history\n"
     "the program keeps beside the list; with --item one holding's shares, price\n"
     "and value. FILE - reads a history from standard input.\n",
     "      --item ITEM      one holding: FUND:ACCOUNT, Stk:SYMBOL, Opt:SYMBOL, or\n"
     "                       either part alone, in any letter case\n"
     "      --from DATE      the first date shown (YYYY-MM-DD)\n"
     "      --to DATE        the last date shown (YYYY-MM-DD)\n",
     "kalvano-data history --from 2026-01-01 MAIN.ACT\n"},
    {"chart",
     "chart [--item ITEM] [--from DATE] [--to DATE] FILE\n",
     "chart draws the values history prints over time, as wide as the terminal.\n"
     "FILE - reads a history from standard input.\n",
     "      --item ITEM      one holding: FUND:ACCOUNT, Stk:SYMBOL, Opt:SYMBOL, or\n"
     "                       either part alone, in any letter case\n"
     "      --from DATE      the first date drawn (YYYY-MM-DD)\n"
     "      --to DATE        the last date drawn (YYYY-MM-DD)\n",
     "kalvano-data chart --item Stk:IBM STOCKS.STK\n"},
    {"help",
     "help [COMMAND]\n",
     "help prints the help of COMMAND (export, import, history, chart), or this\n"
     "text; COMMAND --help (-h) does the same.\n",
     "",
     "kalvano-data help import\n"},
};

constexpr char ProgramTail[] =
    "  -h, --help     print this text (after a command: that command's help)\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, checked or written, 2 a usage\n"
    "error. See kalvano-data(1).\n";

constexpr char HelpOption[] = "  -h, --help           print this text\n";

const HelpEntry* FindEntry(const std::string& name) {
    for (const HelpEntry& entry : HelpEntries)
        if (name == entry.Name) return &entry;
    return nullptr;
}

// "Usage: kalvano-data FORM", the next forms under the first.
std::string UsageLines(const HelpEntry& entry, bool first) {
    std::string out;
    const char* line = entry.Usage;
    while (*line != '\0') {
        const char* end = std::strchr(line, '\n');
        bool goesOn = *line == ' ';
        std::string lead = goesOn ? std::string(std::strlen("Usage: kalvano-data "), ' ')
                                  : std::string(first ? "Usage: " : "       ") + "kalvano-data ";
        out.append(lead).append(line, end).append("\n");
        first = false;
        line = end + 1;
    }
    return out;
}

}   // namespace

bool IsCommand(const std::string& name) { return FindEntry(name) != nullptr; }

std::string ProgramHelp() {
    std::string out;
    bool first = true;
    for (const HelpEntry& entry : HelpEntries) {
        out += UsageLines(entry, first);
        first = false;
    }
    out += "       kalvano-data --help | --version\n";
    for (const HelpEntry& entry : HelpEntries) out.append("\n").append(entry.Summary);
    return out.append("\n").append(ProgramTail);
}

std::string CommandHelp(const std::string& name) {
    const HelpEntry* entry = FindEntry(name);
    if (entry == nullptr) return "";
    std::string out = UsageLines(*entry, true);
    out.append("\n").append(entry->Summary).append("\nOptions:\n").append(entry->Options).append(HelpOption);
    return out.append("\nExample:\n  ").append(entry->Example);
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}
