// SPDX-License-Identifier: MIT
#include "support/screen_test.h"
#include "support/test_lists.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "portfolio/list_life.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "core/date.h"

void ResetHeadlessScreen(bool mono) {
    ResetConsole();
    UseScriptedKeyboard();
    ClearSoundLog();
    SetFixedDate({2026, 12, 21});
    Today = SystemDate();
    ResetScreenKit(mono);
}

std::string Row(int row) {
    std::string text = ScreenRowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string RowSpan(int row, int fromColumn, int length) {
    // Columns count from 1 and substr from 0: column 4 with length 4 takes offsets 3 to 6.
    return ScreenRowText(row).substr(static_cast<size_t>(fromColumn - 1), static_cast<size_t>(length));
}

uint8_t AttributeAt(int column, int row) { return ScreenAttribute(column, row); }

void Type(std::string_view text) { PushKeys(text); }
void PressKey(int scanCode) { PushExtendedKey(scanCode); }

int BeepCount() { return CountTones(1000); }

void TempDirTest::SetUp() {
    OldDirectory = std::filesystem::current_path().string();
    char pattern[] = "/tmp/kalvano-test-XXXXXX";
    char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    Directory = made;
    ASSERT_EQ(chdir(Directory.c_str()), 0);
    // The runner's own data folder must not stand in for a file a test leaves out.
    setenv("XDG_DATA_HOME", (Directory + "/no-data-home").c_str(), 1);
    ForgetListFiles(Lists);   // the lists another test read are no part of this folder
}

void TempDirTest::TearDown() {
    // Leaves the folder before deleting it; if the way back fails, the folder stays on disk.
    if (chdir(OldDirectory.c_str()) != 0) return;
    std::error_code ignored;
    // With an error code passed, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(Directory, ignored);
}

void FreshFolderTest::SetUp() {
    TempDirTest::SetUp();
    ResetHeadlessScreen(true);
    FailWritesAfter(-1);
    SetDefaultSettings();
}

void FreshFolderTest::TearDown() {
    // A write failure set by the test would otherwise carry over into the next one.
    FailWritesAfter(-1);
    TempDirTest::TearDown();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
