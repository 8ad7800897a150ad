// SPDX-License-Identifier: MIT
#include "platform/output_terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

// Finds the width and character set for standard output from the environment and the terminal,
// with a fallback where the width is unknown.
int OutputColumns() {
    constexpr int Default = 80;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        long value = std::strtol(columns, &end, 10);
        // The whole value must be a number from 1 to 1000: "120" is taken, "120x" and "0" fall
        // through to the terminal.
        if (end != columns && *end == '\0' && value > 0 && value <= 1000) return static_cast<int>(value);
    }
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return Default;
}

bool OutputTakesUtf8() {
    // A program starts in the "C" locale, so without this nl_langinfo would not see the user's
    // character set.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}
