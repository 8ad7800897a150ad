// SPDX-License-Identifier: MIT
// The files the program itself saves in its folder, by name: a start removes
// the leftovers of their killed saves and no other file.
#pragma once
#include <string_view>

// A list's file (a name with a list's extension), its kept edits, the
// settings file; whatever the case of the letters, as the names are found.
bool IsOwnSaveName(std::string_view name);
