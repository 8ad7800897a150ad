// SPDX-License-Identifier: MIT
#include "data/command_line.h"

#include "data/message_text.h"

#include <cstdio>
#include <cstring>

int UsageError(const std::string& message) {
    WriteMessage(message);
    WriteMessageLine("Try 'kalvano-data --help'.");
    return 2;
}

int Failure(const std::string& message) {
    WriteMessage(message);
    return 1;
}

bool OptionValue(int argc, char** argv, int& i, const char* name, std::string& value) {
    size_t length = std::strlen(name);
    // A matching beginning is not enough; the character after it decides. For "--item", the
    // argument "--items" passes here and is turned down at the test for the end of the string.
    if (std::strncmp(argv[i], name, length) != 0) return false;
    if (argv[i][length] == '=') {
        value = argv[i] + length + 1;
        return true;
    }
    if (argv[i][length] != '\0') return false;
    // An option that comes last gets an empty value and still counts as read, so the caller has to
    // judge the empty text.
    value = i + 1 < argc ? argv[++i] : "";
    return true;
}

bool WriteToStandardOutput(const std::string& text) {
    // The flush brings out errors that buffering would hide until exit, such as a full disk.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}
