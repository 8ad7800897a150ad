// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "program/own_saves.h"

namespace {

struct OwnSaveCase {
    const char* Name;
    bool Own;
};

constexpr OwnSaveCase OwnSaveCases[] = {
    // the lists under any name the settings give, their kept edits, the settings
    {"MAIN.ACT", true},
    {"main.act", true},
    {"Stocks.STK", true},
    {"MAIN.ACT.save", true},
    {"STOCKS.STK.save", true},
    {"kv53.cnf", true},
    {"KV53.CNF", true},
    // the user's own files, of the shape of a save's temporary file too
    {"notes", false},
    {"budget", false},
    {"notes.txt", false},
    {".ACT", false},
    {"a.b.ACT", false},
    {"MAIN.ACT.bak", false},
    {"MAIN.ACT.save.bad", false},
    {"kv53.lck", false},
    {"kv53.nms", false},
    {"", false},
};

TEST(OwnSaveNames, OnlyTheListsTheirKeptEditsAndTheSettingsAreTheProgramsOwn) {
    for (const OwnSaveCase& check : OwnSaveCases) EXPECT_EQ(IsOwnSaveName(check.Name), check.Own) << check.Name;
}

}   // namespace
