// SPDX-License-Identifier: MIT
// The fund list and the documentation as a new user meets them: a list written
// with a Linux editor, and the program installed with cmake --install and
// started in an empty folder, where it finds the data installed beside it.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/record_files.h"

namespace {


// The returning user's files, with a fund list of the test's own (or none).
std::vector<E2eFile> FilesWithNames(const std::string* names) {
    std::vector<E2eFile> files;
    for (E2eFile& file : ReturningUserFiles())
        if (file.Name != "kv53.nms") files.push_back(file);
    if (names != nullptr) files.push_back({"kv53.nms", *names});
    return files;
}

// From the title to the fund list of F4.
bool OpenFundList(E2eSession& s) {
    if (!s.WaitForText("K A L V A N O", 4)) return false;
    s.Type(" ");
    if (!s.WaitForText("MAIN  MENU", 6)) return false;
    s.Press("F4");
    return s.WaitForText("F10", 25);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// Lines as the printer gets them: DOS line ends, then the form feed.
std::string AsPrinted(const std::string& document) {
    std::string printed;
    size_t at = 0;
    while (at < document.size()) {
        size_t end = document.find_first_of("\r\n", at);
        if (end == std::string::npos) end = document.size();
        printed += document.substr(at, end - at) + "\r\n";
        at = end;
        if (at < document.size() && document[at] == '\r') ++at;
        if (at < document.size() && document[at] == '\n') ++at;
    }
    return printed + "\f";
}

TEST(DataFilesE2e, AFundListWrittenOnLinuxShowsItsLettersAsDoesOneFromDos) {
    const std::string names =
        "012  Marendo Caf\xC3\xA9 & Cr\xC3\xA8me Fund\n"               // UTF-8, Linux line ends
        "014  M\xC3\xBCnchen \xC2\xBD-Year Bond \xE2\x82\xAC Fund\n"   // the euro sign is not in code page 437
        "017  Stra\xC3\x9F"
        "e Fund \xE2\x95\x90\xE2\x95\x90\n"
        "021  Caf\x82 DOS Fund\r\n";   // code page 437, DOS line end
    E2eSession s({.Files = FilesWithNames(&names)});
    ASSERT_TRUE(OpenFundList(s));
    ASSERT_TRUE(s.WaitForText("012  Marendo Caf\xC3\xA9 & Cr\xC3\xA8me Fund"));
    const std::vector<std::string> shown = {
        "012  Marendo Caf\x82 & Cr\x8Ame Fund",
        "014  M\x81nchen \xAB-Year Bond ? Fund",
        "017  Stra\xE1"
        "e Fund \xCD\xCD",
        "021  Caf\x82 DOS Fund",
    };
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += s.RowCp437(row) + "\n";
    for (const std::string& line : shown)
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << s.ScreenText();
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
}

// The user's own data folder serves when neither the current folder nor the
// installed one has the file; a copy in the current folder always wins.
TEST(DataFilesE2e, TheUsersDataFolderServesWhenTheCurrentFolderHasNoFundList) {
    TempFolder dataHome;
    mkdir(dataHome.PathOf("kalvano").c_str(), 0700);
    dataHome.Write({"kalvano/KV53.NMS", "099  Fund Of The Data Folder\r\n"});
    {
        E2eSession s({.Files = FilesWithNames(nullptr), .Environment = {{"XDG_DATA_HOME", dataHome.Path}}});
        ASSERT_TRUE(OpenFundList(s));
        ASSERT_TRUE(s.WaitForText("099  Fund Of The Data Folder"));
    }
    const std::string own = "042  Fund Of The Working Folder\r\n";
    E2eSession s({.Files = FilesWithNames(&own), .Environment = {{"XDG_DATA_HOME", dataHome.Path}}});
    ASSERT_TRUE(OpenFundList(s));
    ASSERT_TRUE(s.WaitForText("042  Fund Of The Working Folder"));
    EXPECT_FALSE(s.ScreenHas("Data Folder"));
}

// A run of the build's own install step; the exit code of cmake.
int Install(const std::string& prefix) {
    std::string command = std::string("'") + KALVANO_CMAKE_COMMAND + "' --install '" + KALVANO_BUILD_DIR +
                          "' --prefix '" + prefix + "' >/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFilesE2e, AnInstalledCopyStartedInAnEmptyFolderFindsItsFundListAndDocumentation) {
    TempFolder prefix;
    ASSERT_EQ(Install(prefix.Path), 0);
    for (const char* installed :
         {"bin/kalvano", "share/kalvano/kv53.nms", "share/kalvano/kv53.doc", "share/man/man1/kalvano.1"})
        EXPECT_TRUE(prefix.Exists(installed)) << installed;
    const std::string names = ReadSourceFile("data/kv53.nms");
    const std::string document = ReadSourceFile("data/kv53.doc");

    E2eSession s({.Program = prefix.PathOf("bin/kalvano")});
    ASSERT_TRUE(AnswerFirstStartQuestions(s));
    ASSERT_TRUE(OpenFundList(s));
    ASSERT_TRUE(s.WaitForText(FirstLine(names)));
    ASSERT_TRUE(BackToMainMenu(s));

    s.Press("F6");
    ASSERT_TRUE(s.WaitForText("press ENTER to begin printing", 22));
    s.Type("\r");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
    ASSERT_TRUE(
        s.WaitUntil([&] { return s.PrinterBytes().size() >= document.size(); }, "the printed document"));
    EXPECT_EQ(s.PrinterBytes(), AsPrinted(document));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Folder().Names(), (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf"}))
        << "the data files are read where they are installed, never copied";
}

}   // namespace
