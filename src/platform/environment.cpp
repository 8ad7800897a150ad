// SPDX-License-Identifier: MIT
#include "platform/environment.h"

#include <cstdlib>
#include <string_view>

// Any non-empty value counts, so NO_COLOR=0 also turns colours off.
bool NoColourRequested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

bool EditsKeptOnlyAtEnd() {
    const char* value = std::getenv("KALVANO_KEEP_EDITS");
    return value != nullptr && std::string_view(value) == "at-end";
}
