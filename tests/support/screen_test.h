// SPDX-License-Identifier: MIT
// Helpers for headless screen tests: a fresh console model, the scripted
// keyboard, a fixed date, and readers for the model.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

// Resets the console, the keyboard script, the sound log and the colour flags;
// the date is fixed at 21 December 2026 and Today set to it.
void ResetHeadlessScreen(bool mono = false);

// Text of a screen row (1-based), its 80 code page 437 bytes; Row trims the
// trailing blanks.
std::string Row(int row);
std::string RowSpan(int row, int fromColumn, int length);

// Attribute of a cell as foreground + 16 x background.
uint8_t AttributeAt(int column, int row);
constexpr uint8_t Attr(int foreground, int background) { return static_cast<uint8_t>(foreground + 16 * background); }

// Keys for the scripted keyboard.
void Type(std::string_view text);
void PressKey(int scanCode);

// Beeps sounded since the last reset (each beep starts with a 1000 Hz tone).
int BeepCount();

// Runs the test body in its own temporary directory, restored afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string OldDirectory;
    std::string Directory;
};

// In its own temporary directory, with what every file test starts from: a
// fresh headless screen (monochrome), the default settings, writes that do not
// fail.
class FreshFolderTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);
