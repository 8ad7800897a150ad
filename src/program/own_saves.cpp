// SPDX-License-Identifier: MIT
#include "program/own_saves.h"

#include <string>

#include "portfolio/kept_edits.h"
#include "portfolio/list_kinds.h"
#include "settings/settings.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

bool EndsWith(std::string_view name, std::string_view end) {
    return name.size() >= end.size() && SameLetters(name.substr(name.size() - end.size()), end);
}

// NAME.EXT of a list: a name of the settings (no dot in it) and the list's extension.
bool IsListFileName(std::string_view name) {
    for (ListKind kind : ListKinds) {
        std::string_view extension = Describe(kind).Extension;
        if (!EndsWith(name, extension)) continue;
        std::string_view base = name.substr(0, name.size() - extension.size());
        if (!base.empty() && base.find('.') == std::string_view::npos) return true;
    }
    return false;
}

}   // namespace

bool IsOwnSaveName(std::string_view name) {
    if (SameLetters(name, SettingsFileName)) return true;
    const std::string kept = KeptEditsNameOf("");
    if (EndsWith(name, kept)) name.remove_suffix(kept.size());
    return IsListFileName(name);
}
