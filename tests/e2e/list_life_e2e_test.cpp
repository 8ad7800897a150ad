// SPDX-License-Identifier: MIT
// A list's life around its save, end to end: a file another program wrote
// while the list was open is never saved over, restored edits live until the
// list's own save, and every end with unsaved edits keeps them beside the
// file, or says on standard error that it could not.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/date.h"
#include "support/test_lists.h"
#include "portfolio/accounts.h"
#include "portfolio/table_file.h"
#include "support/e2e.h"
#include "support/record_files.h"

namespace {

constexpr char Question[] = "Unsaved changes to MAIN.ACT were kept. Restore them? (Y/N): ";

// The account file with one account, and a second one where given.
std::string AccountFile(const char* description, const char* second = nullptr) {
    Today = {2026, 12, 21};
    ClearListTable(Lists.Accounts);
    Assign(AccountAt(Lists.Accounts, 1).FundNumber, "315");
    Assign(AccountAt(Lists.Accounts, 1).Description, description);
    if (second != nullptr) {
        Assign(AccountAt(Lists.Accounts, 2).FundNumber, "316");
        Assign(AccountAt(Lists.Accounts, 2).Description, second);
    }
    return std::string(TableBytes(Lists.Accounts));
}

void WriteFolder(const TempFolder& folder) {
    PutOneAccountUser();
    folder.WriteAll(FilesOfTheTables());
}

// The description of the account in slot 2 of a saved account table.
std::string SecondAccount(const std::string& table) {
    if (table.size() != sizeof(FundAccount) * TableSlots) return "(no whole table)";
    FundAccount second;
    std::memcpy(&second, table.data() + sizeof(FundAccount), sizeof second);
    std::string shown = Text(second.FundNumber) + " " + Text(second.Description);
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

void OpenAccounts(E2eSession& s) {
    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(s.WaitForText(" 1 315 ", 4));
}

void AddAccount(E2eSession& s) {
    s.Press("Ins");
    ASSERT_TRUE(s.WaitForText(" 2 000 New Account", 5));
}

// What the program wrote after it gave the screen back.
std::string AfterLeaving(const E2eSession& s) {
    size_t at = s.Output().rfind("\x1b[?1049l");
    return at == std::string::npos ? std::string() : s.Output().substr(at);
}

// How another program writes the list while it is open: replaced through a
// rename, as kalvano-data import does, or written into where it stands.
struct SecondWriter {
    const char* Name;
    bool Replaces;
};

void PrintTo(const SecondWriter& c, std::ostream* out) { *out << c.Name; }

void WriteAsOtherProgram(const TempFolder& folder, const SecondWriter& writer, const std::string& bytes) {
    if (!writer.Replaces) {
        FILE* file = std::fopen(folder.PathOf("MAIN.ACT").c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return;
    }
    folder.Write({"import.tmp", bytes});
    ASSERT_EQ(std::rename(folder.PathOf("import.tmp").c_str(), folder.PathOf("MAIN.ACT").c_str()), 0);
}

class SecondWriterE2e : public ::testing::TestWithParam<SecondWriter> {};

TEST_P(SecondWriterE2e, AListFileWrittenByAnotherProgramIsNeverSavedOverAndTheEditsComeBackNextTime) {
    TempFolder folder;
    WriteFolder(folder);
    std::string imported = AccountFile("Imported Fund");   // as long as the list it replaces
    {
        E2eSession s({.Folder = &folder});
        ASSERT_TRUE(ReachMainMenu(s));
        OpenAccounts(s);
        WriteAsOtherProgram(folder, GetParam(), imported);
        ASSERT_TRUE(BackToMainMenu(s));   // no edits: nothing to write
        EXPECT_EQ(folder.Read("MAIN.ACT"), imported);
        EXPECT_FALSE(folder.Exists("MAIN.ACT.save"));

        OpenAccounts(s);
        AddAccount(s);
        s.Press("F10");
        ASSERT_TRUE(s.WaitForText("MAIN.ACT changed on disk: your changes are kept as MAIN.ACT.save", 24));
        EXPECT_EQ(folder.Read("MAIN.ACT"), imported) << "the other program's list stands";
        EXPECT_EQ(SecondAccount(folder.Read("MAIN.ACT.save")), "000 New Account");
        s.Type(" ");
        ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
        s.Press("F10");
        ASSERT_EQ(s.WaitForExit(), 0);
        EXPECT_EQ(folder.Read("MAIN.ACT"), imported);
    }
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText(Question, 24));
    s.Type("Y\r");
    ASSERT_TRUE(ReachMainMenu(s));
    OpenAccounts(s);
    EXPECT_TRUE(s.ScreenHas(" 2 000 New Account"));
    ASSERT_TRUE(BackToMainMenu(s));   // the user chose the kept edits over the other list
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(SecondAccount(folder.Read("MAIN.ACT")), "000 New Account");
    EXPECT_FALSE(folder.Exists("MAIN.ACT.save"));
}

INSTANTIATE_TEST_SUITE_P(EachWriter, SecondWriterE2e,
                         ::testing::Values(SecondWriter{"Renamed", true}, SecondWriter{"InPlace", false}),
                         [](const ::testing::TestParamInfo<SecondWriter>& info) { return info.param.Name; });

// Enter alone or a stray letter at the question asks again; Y restores, and a
// pass through the setup screen that changes nothing keeps the restored edits
// and their .save, which goes with the list's own save.
TEST(ListLifeE2e, RestoredEditsLiveThroughTheSetupScreensReloadUntilTheListIsSaved) {
    TempFolder folder;
    WriteFolder(folder);
    std::string file = folder.Read("MAIN.ACT");
    folder.Write({"MAIN.ACT.save", AccountFile("Growth Fund", "Kept Fund")});
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(s.WaitForText(Question, 24));
    for (const char* answer : {"\r", "x\r"}) {
        s.Type(answer);
        s.Settle();
        EXPECT_TRUE(s.ScreenHas(Question)) << "asked again after " << answer;
        EXPECT_FALSE(s.ScreenHas("K A L V A N O"));
        EXPECT_TRUE(folder.Exists("MAIN.ACT.save"));
    }
    s.Type("y\r");
    ASSERT_TRUE(ReachMainMenu(s));

    s.Press("F5");
    ASSERT_TRUE(AnswerSetupQuestions(s, {}));   // every setting as it stands
    s.Type("Y");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    EXPECT_TRUE(folder.Exists("MAIN.ACT.save")) << "the reload lets no kept edits go";
    EXPECT_EQ(folder.Read("MAIN.ACT"), file);

    OpenAccounts(s);
    EXPECT_TRUE(s.ScreenHas(" 2 316 Kept Fund")) << s.ScreenText();
    ASSERT_TRUE(BackToMainMenu(s));
    EXPECT_FALSE(folder.Exists("MAIN.ACT.save")) << "saved with the list";
    EXPECT_EQ(SecondAccount(folder.Read("MAIN.ACT")), "316 Kept Fund");
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(ListLifeE2e, CtrlCAtTheSmallWindowNoticeKeepsTheUnsavedEdits) {
    TempFolder folder;
    WriteFolder(folder);
    std::string file = folder.Read("MAIN.ACT");
    E2eSession s({.Folder = &folder});
    ASSERT_TRUE(ReachMainMenu(s));
    OpenAccounts(s);
    AddAccount(s);
    ASSERT_TRUE(ResizeProgramTerminal(s.Pid, 80, 24));
    ASSERT_TRUE(s.WaitForText("or press Ctrl-C to quit", 1));
    s.Type("\x03");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(folder.Read("MAIN.ACT"), file);
    EXPECT_EQ(SecondAccount(folder.Read("MAIN.ACT.save")), "000 New Account");
    EXPECT_EQ(folder.Mode("MAIN.ACT.save"), 0600);
}

// As a user who may not write what is made read-only (root, who may, becomes
// nobody): the folder and its files are that user's.
struct ReadOnlyCase {
    const char* Name;
    const char* MadeReadOnly;   // "MAIN.ACT" or "." (the folder)
    bool Save;                  // F10 on the list, else SIGTERM
    int ExitCode;
    const char* Said;   // after the terminal is back
    bool Kept;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.Name; }

class ReadOnlyE2e : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyE2e, WhatWasMadeReadOnlyWhileTheListWasOpenLosesNoEditWithoutASay) {
    const ReadOnlyCase& c = GetParam();
    TempFolder folder;
    WriteFolder(folder);
    std::string file = folder.Read("MAIN.ACT");
    E2eOptions options{.Folder = &folder};
    if (geteuid() == 0) {
        constexpr uid_t Nobody = 65534;
        ASSERT_EQ(chown(folder.Path.c_str(), Nobody, Nobody), 0);
        for (const std::string& name : folder.Names())
            ASSERT_EQ(chown(folder.PathOf(name).c_str(), Nobody, Nobody), 0);
        options.Program = "/usr/bin/setpriv";
        options.Arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", KALVANO_BINARY};
    }
    E2eSession s(options);
    ASSERT_TRUE(ReachMainMenu(s));
    OpenAccounts(s);
    AddAccount(s);
    ASSERT_EQ(chmod(folder.PathOf(c.MadeReadOnly).c_str(), std::string(c.MadeReadOnly) == "." ? 0555 : 0444), 0);
    if (c.Save)
        s.Press("F10");
    else
        s.Kill(SIGTERM);
    EXPECT_EQ(s.WaitForExit(), c.ExitCode);
    chmod(folder.Path.c_str(), 0700);
    std::string after = AfterLeaving(s);
    EXPECT_NE(after.find(c.Said), std::string::npos) << after;
    EXPECT_EQ(folder.Read("MAIN.ACT"), file);
    if (c.Kept)
        EXPECT_EQ(SecondAccount(folder.Read("MAIN.ACT.save")), "000 New Account");
    else
        EXPECT_FALSE(folder.Exists("MAIN.ACT.save"));
}

INSTANTIATE_TEST_SUITE_P(
    EachCase, ReadOnlyE2e,
    ::testing::Values(ReadOnlyCase{"FileThenF10", "MAIN.ACT", true, 5,
                                   "kalvano: Runtime error 5: MAIN.ACT: Permission denied", true},
                      ReadOnlyCase{"FolderThenSigterm", ".", false, 128 + SIGTERM,
                                   "kalvano: the unsaved changes to MAIN.ACT could not be kept as MAIN.ACT.save: "
                                   "Permission denied",
                                   false}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.Name; });

}   // namespace
