// SPDX-License-Identifier: MIT
// The settings record, the only record of "kv53.cnf" (81 bytes).
#pragma once
#include <cstdint>
#include "core/pstring.h"

#pragma pack(push, 1)
struct SettingsRecord {
    uint8_t MonitorType;   // 0 monochrome, 1 colour
    uint8_t BaudRate;      // 0 300 baud, 1 1200 baud
    PString<16> InitString;
    uint8_t DialSpeed;   // 50 to 255 ms, register S11
    PString<23> PhoneNumber;
    uint8_t CommPort;   // 1 to 4
    PString<8> AccountFileName;
    PString<8> StockFileName;
    uint8_t PhoneType;   // 0 tone, 1 pulse
    PString<10> QuoteAccountNumber;
    PString<4> QuoteSecurityCode;
    uint8_t EliminateSnow;   // 0 no, 1 yes
};
#pragma pack(pop)
static_assert(sizeof(SettingsRecord) == 81);

extern SettingsRecord Settings;

constexpr char SettingsFileName[] = "kv53.cnf";

void SetDefaultSettings();
// Opens the settings file and reads its record; false when it cannot be opened
// (the caller decides whether to create it).
bool ReadSettingsRecord();
// Writes the default settings as a new file, reporting failures: a failed create
// ends the program at the next ConfirmSettingsFile with its own error number.
void CreateSettingsFile();
// Opens the file once more and closes it, stopping on a failure.
void ConfirmSettingsFile();
void SaveSettings();
