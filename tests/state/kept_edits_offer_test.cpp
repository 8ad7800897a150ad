// SPDX-License-Identifier: MIT
// The restore question of kept edits: Y restores them as unsaved edits and
// leaves the .save for the list's own save, N lets them go, and anything else
// (Enter alone included) asks again.
#include "state/kept_edits_offer.h"
#include "support/test_lists.h"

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
        ClearListTable(Lists.Accounts);
        WriteFileBytes("MAIN.ACT", std::string(TableBytes(Lists.Accounts)));
        Assign(AccountAt(Lists.Accounts, 1).Description, "Kept Fund");
        WriteFileBytes("MAIN.ACT.save", std::string(TableBytes(Lists.Accounts)));
        ASSERT_TRUE(LoadListFile(Lists.Accounts));
    }
};

TEST_P(KeptEditsOfferTest, OnlyYOrNAnswerTheRestoreQuestion) {
    const AnswerCase& c = GetParam();
    Type(c.Keys);
    OfferKeptEdits(Lists);
    EXPECT_EQ(Text(AccountAt(Lists.Accounts, 1).Description).rfind("Kept Fund", 0) == 0, c.Restored);
    EXPECT_EQ(HasUnsavedEdits(Lists.Accounts), c.Restored);
    EXPECT_EQ(std::ifstream("MAIN.ACT.save").good(), c.Restored) << "the .save stays until the list's save";
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, KeptEditsOfferTest,
                         ::testing::Values(AnswerCase{"Y", "y\r", true}, AnswerCase{"N", "N\r", false},
                                           AnswerCase{"LowerN", "n\r", false},
                                           AnswerCase{"EnterThenY", "\rY\r", true},
                                           AnswerCase{"OthersThenN", "\rx\r n\rn\r", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.Name; });

}   // namespace
