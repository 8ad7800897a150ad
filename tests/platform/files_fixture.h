// SPDX-License-Identifier: MIT
// What the tests of the files share: the folder's entries, a file's mode,
// and a fixture in a fresh folder with the headless screen and no write limit.
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "support/screen_test.h"

// The names in the current folder, sorted.
inline std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// In a death test the screen is gone with the child: show it on stderr.
inline void DumpScreenToStderr() {
    for (int row = 1; row <= ScreenHeight; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
}

class FilesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        FailWritesAfter(-1);
    }
    void TearDown() override {
        FailWritesAfter(-1);
        TempDirTest::TearDown();
    }

    // Saves the records of size bytes each, in stopping mode.
    static void Save(const std::string& name, const std::vector<std::string>& records, bool privateFile = false) {
        DosFile file;
        CreateFile(file, name, static_cast<int>(records.front().size()), StopOnFailure, privateFile);
        for (const std::string& record : records) WriteRecord(file, record.data(), StopOnFailure);
        CloseFile(file, StopOnFailure);
    }
};
