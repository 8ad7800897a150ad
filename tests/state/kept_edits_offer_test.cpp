// SPDX-License-Identifier: MIT
// The restore question of kept edits: Y restores them as unsaved edits and
// leaves the .save for the list's own save, N lets them go, and anything else
// (Enter alone included) asks again.
#include "state/kept_edits_offer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "portfolio/accounts.h"
#include "portfolio/list_life.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/record_files.h"
#include "support/screen_test.h"

namespace {

struct AnswerCase {
    const char* Name;
    const char* Keys;
    bool Restored;   // else the .save is gone
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.Name; }

class KeptEditsOfferTest : public TempDirTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        SetDefaultSettings();
        ClearListTable(ListKind::Accounts);
        WriteFileBytes("MAIN.ACT", TableBytes(Accounts));
        Assign(Accounts[1].Description, "Kept Fund");
        WriteFileBytes("MAIN.ACT.save", TableBytes(Accounts));
        ASSERT_TRUE(LoadListFile(ListKind::Accounts));
    }
};

TEST_P(KeptEditsOfferTest, OnlyYOrNAnswerTheRestoreQuestion) {
    const AnswerCase& c = GetParam();
    Type(c.Keys);
    OfferKeptEdits();
    EXPECT_EQ(Text(Accounts[1].Description).rfind("Kept Fund", 0) == 0, c.Restored);
    EXPECT_EQ(HasUnsavedEdits(ListKind::Accounts), c.Restored);
    EXPECT_EQ(std::ifstream("MAIN.ACT.save").good(), c.Restored) << "the .save stays until the list's save";
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, KeptEditsOfferTest,
                         ::testing::Values(AnswerCase{"Y", "y\r", true}, AnswerCase{"N", "N\r", false},
                                           AnswerCase{"LowerN", "n\r", false},
                                           AnswerCase{"EnterThenY", "\rY\r", true},
                                           AnswerCase{"OthersThenN", "\rx\r n\rn\r", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.Name; });

}   // namespace
