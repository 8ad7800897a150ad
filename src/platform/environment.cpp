// SPDX-License-Identifier: MIT
#include "platform/environment.h"

#include <cstdlib>

// Any non-empty value counts, so NO_COLOR=0 also turns colours off.
bool NoColourRequested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}
