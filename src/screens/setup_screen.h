// SPDX-License-Identifier: MIT
// The main menu's F5: shows the settings, walks through the questions, saves
// confirmed changes and loads everything again.
#pragma once
#include <string>
#include <string_view>

#include "core/pstring.h"
#include "portfolio/list_table.h"

// The line typed at a line question, as typed and with a to z made A to Z.
struct SetupAnswer {
    std::string Typed;
    std::string Upper;
};

constexpr int AnswerLength = 23;   // only the first 23 characters of a line count

// A change of the settings loads them, and the lists they name, again.
void RunSetupScreen(PortfolioLists& lists);
void PaintCurrentSettings();

// Writes the question and reads the line typed after it.
SetupAnswer ReadAnswer(std::string_view question, bool masked = false);
// Whether the upper-cased answer is to be stored: not empty and not starting with a blank.
bool TakesAnswer(const SetupAnswer& answer);

// The question of a text setting: the upper-cased answer, cut to the field,
// replaces the field unless it is empty or starts with a blank.
template <int N>
void AskSettingText(std::string_view question, PString<N>& target, bool masked = false) {
    SetupAnswer answer = ReadAnswer(question, masked);
    if (TakesAnswer(answer)) Assign(target, answer.Upper);
}
