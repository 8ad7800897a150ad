// SPDX-License-Identifier: MIT
#include "program/own_saves.h"

#include <string>

#include "core/letter_case.h"
#include "portfolio/kept_edits.h"
#include "portfolio/list_kinds.h"
#include "settings/settings.h"

namespace {

bool EndsWith(std::string_view name, std::string_view end) {
    return name.size() >= end.size() && SameInAnyCase(name.substr(name.size() - end.size()), end);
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
    if (SameInAnyCase(name, SettingsFileName)) return true;
    const std::string kept = KeptEditsNameOf("");
    if (EndsWith(name, kept)) name.remove_suffix(kept.size());
    return IsListFileName(name);
}
