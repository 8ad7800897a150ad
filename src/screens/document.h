// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

// Names the documentation file and declares the call that prints it.
constexpr char DocumentFileName[] = "kv53.doc";

void PrintDocument(std::string_view fileName);
