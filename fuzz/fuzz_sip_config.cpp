// SPDX-License-Identifier: MIT
// The SIP line's config filter fed any bytes: no line it passes makes baresip
// load a module outside the line's allow-list. The lines are read here as
// baresip reads them (ended at CR or LF; blanks, the key, blanks, a value up
// to the next blank), not as the filter does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lines/sip_config.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The module a value names: its file name without ".so", up to a NUL, as the
// loader takes it.
std::string_view ModuleOf(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    size_t slash = value.rfind('/');
    if (slash != std::string_view::npos) value = value.substr(slash + 1);
    if (value.size() > 3 && value.substr(value.size() - 3) == ".so") value.remove_suffix(3);
    return value;
}

void CheckLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t keyStart = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    std::string_view key = line.substr(keyStart, i - keyStart);
    if (key != "module" && key != "module_tmp" && key != "module_app") return;
    if (i == line.size()) return;   // a key needs a blank and a value after it
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t valueStart = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i == valueStart) return;
    if (!IsAllowedSipModule(ModuleOf(line.substr(valueStart, i - valueStart)))) __builtin_trap();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string config =
        LineConfig(std::string_view(reinterpret_cast<const char*>(data), size), "/usr/lib/baresip/modules");
    std::string_view rest = config;
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        CheckLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
