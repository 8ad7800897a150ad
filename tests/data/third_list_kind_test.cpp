// SPDX-License-Identifier: MIT
// A list kind the program does not have, made of a description and its field
// rows alone: every step of a list's life and every export must take it as it
// takes the accounts and the stocks.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/date.h"
#include "core/real48.h"
#include "data/list_csv.h"
#include "portfolio/history.h"
#include "portfolio/list_life.h"
#include "portfolio/list_table.h"
#include "settings/settings.h"
#include "support/screen_test.h"

namespace {

using enum FieldRole;

// Bonds: issuer and series, face value held at a quote, and the value.
constexpr ListField BondFields[] = {
    {"Issuer", "Issuer", 0, FieldForm::Text, 6, 0, Typed, true, "***", FirstKey},
    {"Series", "Ser", 7, FieldForm::Text, 4, 0, Typed, false, "A0", SecondKey},
    {"Face", "Face", 12, FieldForm::Number, 8, 0, Typed | Revalues, false, nullptr, Quantity},
    {"Quote", "Quote", 18, FieldForm::Number, 7, 3, Typed | Revalues, false, nullptr, UnitPrice},
    {"Value", "Value", 24, FieldForm::Number, 10, 2, NotTyped, false, nullptr, Worth},
};

const ListDescription Bonds = {"bond", "a", "bonds", 30, 12, ".BND", "***", false, BondFields,
                               static_cast<int>(std::size(BondFields)), &SettingsRecord::StockFileName,
                               {FirstKey, "B", "Bonds", nullptr, nullptr, true}};

void PutBond(ListTable& table, int slot, const char* issuer, const char* series, double face, double quote) {
    SetFieldString(table, slot, BondFields[0], issuer);
    SetFieldString(table, slot, BondFields[1], series);
    SetFieldNumber(table, slot, BondFields[2], Real48FromDouble(face));
    SetFieldNumber(table, slot, BondFields[3], Real48FromDouble(quote));
    Revalue(table, slot);
}

class ThirdListKind : public FreshFolderTest {};

TEST_F(ThirdListKind, ABondListSavesReloadsExportsAndKeepsItsHistory) {
    Today = {2026, 12, 21};
    ListTable bonds = MakeListTable(Bonds);
    ClearListTable(bonds);
    PutBond(bonds, 1, "ACME", "A1", 1000, 98.5);
    PutBond(bonds, 2, "CITY", "B7", 500, 101.25);
    CountList(bonds);
    ASSERT_EQ(bonds.Count, 2);
    EXPECT_EQ(FormatFixed(ListTotal(bonds), 0, 2), "149125.00");

    ASSERT_EQ(SaveList(bonds), SaveOutcome::Saved);
    EXPECT_EQ(bonds.File, "STOCKS.BND") << "the settings' name and the description's extension";
    EXPECT_EQ(ReadFileBytes("STOCKS.BND"), std::string(TableBytes(bonds)));
    EXPECT_EQ(ReadFileBytes("STOCKS.BND").size(), 12u * 30u);

    ListTable reloaded = MakeListTable(Bonds);
    ASSERT_TRUE(LoadListFile(reloaded));
    EXPECT_EQ(reloaded.Count, 2);
    EXPECT_EQ(std::string(TableBytes(reloaded)), std::string(TableBytes(bonds)));
    EXPECT_FALSE(HasUnsavedEdits(reloaded));

    EXPECT_EQ(ListAsCsv(reloaded, false),
              "Issuer,Series,Face,Quote,Value\r\nACME,A1,1000,98.5,98500\r\nCITY,B7,500,101.25,50625\r\n");

    EXPECT_EQ(ReadFileBytes("STOCKS.BND.history"),
              "2026-12-21\tACME\tA1\t1000\t98.5\t98500.00\n2026-12-21\tCITY\tB7\t500\t101.25\t50625.00\n");
    PutBond(reloaded, 2, "CITY", "B7", 400, 101.25);
    ASSERT_EQ(SaveList(reloaded), SaveOutcome::Saved);
    EXPECT_EQ(ParseHistory(ReadFileBytes("STOCKS.BND.history")).Records.back().Shares, "400")
        << "a save adds the item that changed";
}

}   // namespace
