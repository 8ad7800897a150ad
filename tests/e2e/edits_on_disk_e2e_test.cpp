// SPDX-License-Identifier: MIT
// Unsaved edits on disk as they are typed, end to end: the program killed
// with SIGKILL at random moments while both lists are edited, and crashed by
// a crash signal, offers at its next start every edit typed more than two
// seconds before; the lists' own files stay the last saved ones; a .save that
// cannot be written is said once while typing goes on.
//
// KALVANO_KILLS sets the number of kills a folder (scripts/edit-kill-test runs
// the long loop in one folder).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "support/e2e.h"
#include "support/file_size_limit.h"
#include "support/kill_count.h"
#include "support/record_files.h"
#include "support/test_lists.h"

namespace {

using Clock = std::chrono::steady_clock;

// Kills a folder; the suite kills three folders side by side.
constexpr int DefaultKills = 10;
constexpr int Items = 8;
// Edits typed longer ago than this before the end are on disk.
constexpr auto KeptWithin = std::chrono::seconds(2);

int Kills() { return KillCount(DefaultKills); }

// What the test knows of each list: its file, the text field it edits and where.
struct ListUnderTest {
    const char* File;
    const char* Question;
    size_t RecordSize;
    size_t TextOffset;   // the length byte of the edited text field in a record
    int FieldsRight;     // Right presses from the row to that field
    bool (*Enter)(E2eSession&);
};

const ListUnderTest AccountList{"MAIN.ACT", "Unsaved changes to MAIN.ACT were kept. Restore them? (Y/N): ",
                                sizeof(FundAccount), offsetof(FundAccount, Description), 2, EnterAccountScreen};
const ListUnderTest StockList{"STOCKS.STK", "Unsaved changes to STOCKS.STK were kept. Restore them? (Y/N): ",
                              sizeof(StockItem), offsetof(StockItem, Name), 3, EnterStockScreen};

std::string SaveName(const ListUnderTest& list) { return std::string(list.File) + ".save"; }

std::string TextOfSlot(const ListUnderTest& list, const std::string& table, int slot) {
    size_t at = static_cast<size_t>(slot - 1) * list.RecordSize + list.TextOffset;
    return table.substr(at + 1, static_cast<unsigned char>(table[at]));
}

// Eight accounts and eight stocks, each named by its list and slot.
std::vector<E2eFile> EightOfEach() {
    PutOneAccountUser();
    for (int slot = 1; slot <= Items; ++slot) {
        std::string n = std::to_string(slot);
        PutAccount(slot, ("31" + n).c_str(), ("Fund " + n).c_str(), ("100" + n).c_str(), "1234");
    }
    BlankStockFileBytes();
    for (int slot = 1; slot <= Items; ++slot) {
        Assign(StockAt(Lists.Stocks, slot).Symbol, "SYM" + std::to_string(slot));
        Assign(StockAt(Lists.Stocks, slot).Name, "Stock " + std::to_string(slot));
    }
    return FilesOfTheTables();
}

struct TypedEdit {
    int Slot;
    std::string Text;
    Clock::time_point Sent;   // when its Enter was typed
};

// One list's field edits on its screen, from its first row.
struct ListSession {
    const ListUnderTest& List;
    int Row = 1;
    std::vector<TypedEdit> Edits;
};

bool OpenInField(E2eSession& s, ListSession& list) {
    if (!list.List.Enter(s)) return false;
    for (int i = 0; i < list.List.FieldsRight; ++i) s.Press("Right");
    list.Row = 1;
    return true;
}

bool TypeEdit(E2eSession& s, ListSession& list, int slot, const std::string& text) {
    for (; list.Row < slot; ++list.Row) s.Press("Down");
    for (; list.Row > slot; --list.Row) s.Press("Up");
    s.Type(text);
    s.Press("Enter");
    list.Edits.push_back({slot, text, Clock::now()});
    return s.WaitForText(text, 3 + slot);
}

// The .save of a list after the end: whole, and each slot as typed by the last
// edit sent more than two seconds before the end, or by a later one.
void ExpectKept(const TempFolder& folder, const ListSession& list, const std::string& before,
                Clock::time_point end) {
    std::string kept = folder.Read(SaveName(list.List));
    ASSERT_EQ(kept.size(), list.List.RecordSize * TableSlots) << SaveName(list.List) << " is not whole";
    for (int slot = 1; slot <= Items; ++slot) {
        std::vector<std::string> allowed{TextOfSlot(list.List, before, slot)};
        for (const TypedEdit& edit : list.Edits) {
            if (edit.Slot != slot) continue;
            if (edit.Sent + KeptWithin < end) allowed.clear();
            allowed.push_back(edit.Text);
        }
        std::string found = TextOfSlot(list.List, kept, slot);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), found), allowed.end())
            << list.List.File << " slot " << slot << " holds \"" << found << "\", last older edit \""
            << allowed.front() << "\"";
    }
}

// Answers Y to each question of a list with a .save, in the lists' order.
bool RestoreWhatWasKept(E2eSession& s, const TempFolder& folder) {
    for (const ListUnderTest* list : {&AccountList, &StockList}) {
        if (!folder.Exists(SaveName(*list))) continue;
        if (!s.WaitForText(list->Question, 24)) return false;
        s.Type("Y\r");
    }
    return ReachMainMenu(s);
}

void ExpectNoTemporaryFile(const TempFolder& folder) {
    for (const std::string& name : folder.Names()) EXPECT_FALSE(IsTemporaryName(name)) << name;
}

// Each run: the account list edited and saved, then the stock list edited,
// until a kill at a random moment. The stock list is never saved, so its
// .save, first written in the run before the loop, stands at every start.
// Each instance a folder of its own: most of a kill's time is waiting, so the
// folders are killed side by side.
class KilledFolder : public ::testing::TestWithParam<int> {};

TEST_P(KilledFolder, KilledAtRandomMomentsTheProgramOffersEveryEditTypedTwoSecondsBeforeTheKill) {
    TempFolder folder;
    folder.WriteAll(EightOfEach());
    std::string savedAccounts = folder.Read(AccountList.File);
    std::string savedStocks = folder.Read(StockList.File);
    std::mt19937 random(std::random_device{}());
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    {
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(ReachMainMenu(s));
        ListSession stocks{StockList, 1, {}};
        ASSERT_TRUE(OpenInField(s, stocks));
        ASSERT_TRUE(TypeEdit(s, stocks, 2, "First kept"));
        ASSERT_TRUE(PollUntil([&] { return folder.Exists(SaveName(StockList)); }));
        s.Kill(SIGKILL);
        s.WaitForExit();
    }
    int kills = Kills();
    for (int run = 0; run < kills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string accountsBefore = folder.Exists(SaveName(AccountList)) ? folder.Read(SaveName(AccountList))
                                                                          : savedAccounts;
        std::string stocksBefore = folder.Read(SaveName(StockList));
        ListSession accounts{AccountList, 1, {}};
        ListSession stocks{StockList, 1, {}};
        bool accountsSaved = false;
        {
            E2eSession s({.Folder = &folder});
            ASSERT_TRUE(folder.Exists(SaveName(StockList))) << "no question at this start";
            ASSERT_TRUE(RestoreWhatWasKept(s, folder));
            ExpectNoTemporaryFile(folder);
            auto typeSome = [&](ListSession& list, char name) {
                for (int edit = 0, count = between(1, 3); edit < count; ++edit) {
                    std::string text = "R" + std::to_string(run) + " " + name + std::to_string(edit);
                    if (!TypeEdit(s, list, between(1, Items), text)) return false;
                    s.Settle(between(0, 200));
                }
                return true;
            };
            ASSERT_TRUE(OpenInField(s, accounts));
            ASSERT_TRUE(typeSome(accounts, 'A'));
            if (between(0, 2) > 0) {
                ASSERT_TRUE(BackToMainMenu(s));
                accountsSaved = true;
                savedAccounts = folder.Read(AccountList.File);
                ASSERT_TRUE(OpenInField(s, stocks));
                ASSERT_TRUE(typeSome(stocks, 'S'));
            }
            if (between(0, 3) == 0) s.Type("typed, not stored");
            // The kill at a random moment of the quiet after the last edit: while
            // it is still to be written, while it is written, or long after.
            Clock::time_point killAt = Clock::now() + std::chrono::milliseconds(between(0, 2600));
            s.WaitUntil([&] { return Clock::now() >= killAt; }, "the moment of the kill");
            Clock::time_point end = Clock::now();
            s.Kill(SIGKILL);
            s.WaitForExit();
            EXPECT_EQ(folder.Read(AccountList.File), savedAccounts) << "the account file is the last saved one";
            EXPECT_EQ(folder.Read(StockList.File), savedStocks) << "the stock file is the last saved one";
            ExpectKept(folder, stocks, stocksBefore, end);
            if (accountsSaved)
                EXPECT_FALSE(folder.Exists(SaveName(AccountList))) << "saved, the account list keeps no .save";
            else if (folder.Exists(SaveName(AccountList)))
                ExpectKept(folder, accounts, accountsBefore, end);
            else
                for (const TypedEdit& edit : accounts.Edits) EXPECT_GT(edit.Sent + KeptWithin, end) << edit.Text;
        }
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EditsOnDiskE2e, KilledFolder, ::testing::Range(0, 3));

// The account list with one account added on its screen, the .save on disk.
void AddAnAccount(E2eSession& s) {
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
}

class CrashE2e : public ::testing::TestWithParam<int> {};

TEST_P(CrashE2e, ACrashWritesNothingAndTheEditsOnDiskAreOfferedAtTheNextStart) {
    int signal = GetParam();
    TempFolder folder;
    PutOneAccountUser();
    folder.WriteAll(FilesOfTheTables());
    std::string file = folder.Read(AccountList.File);
    std::string kept;
    {
        E2eSession s({.Folder = &folder});
        AddAnAccount(s);
        ASSERT_TRUE(PollUntil([&] { return folder.Exists(SaveName(AccountList)); }));
        kept = folder.Read(SaveName(AccountList));
        s.Kill(signal);
        EXPECT_EQ(s.WaitForExit(), 128 + signal);
    }
    EXPECT_EQ(folder.Read(SaveName(AccountList)), kept) << "the crash handler wrote nothing";
    EXPECT_EQ(folder.Read(AccountList.File), file);
    ExpectNoTemporaryFile(folder);
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText(AccountList.Question, 24));
    s.Type("Y\r");
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    EXPECT_TRUE(s.WaitForText(" 2 000 New Account", 5));
}

INSTANTIATE_TEST_SUITE_P(EachCrash, CrashE2e, ::testing::Values(SIGSEGV, SIGBUS, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

TEST(EditsOnDiskE2e, ASaveThatCannotBeWrittenIsSaidWhileTypingGoesOnAndNamedAgainAtTheEnd) {
    TempFolder folder;
    PutOneAccountUser();
    folder.WriteAll(FilesOfTheTables());
    // A file size limit below the .save's: the program inherits it, the test lifts it again.
    signal(SIGXFSZ, SIG_IGN);
    LimitFileSize(2000);
    E2eSession s({.Folder = &folder});
    LiftFileSizeLimit();
    AddAnAccount(s);
    ASSERT_TRUE(s.WaitForText("Unsaved changes cannot be kept as MAIN.ACT.save: File too large", 24));
    EXPECT_EQ(s.CursorRow(), 5) << "the cursor stays on the list";
    s.Press("Right");
    s.Press("Right");
    s.Type("Still typing\r");
    EXPECT_TRUE(s.WaitForText(" 2 000 Still typing", 5));
    s.Kill(SIGTERM);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
    EXPECT_NE(s.Output().find("kalvano: the unsaved changes to MAIN.ACT could not be kept as MAIN.ACT.save: "
                              "File too large",
                              s.Output().rfind("\x1b[?1049l")),
              std::string::npos);
    EXPECT_FALSE(folder.Exists(SaveName(AccountList)));
    ExpectNoTemporaryFile(folder);
}

}   // namespace
