// The settings record, the only record of "kv53.cnf" (81 bytes).
#pragma once
#include <cstdint>
#include <string_view>
#include "portfolio/pstring.h"

#pragma pack(push, 1)
struct SettingsRecord {
    uint8_t MonitorType;        // 0 monochrome, 1 colour
    uint8_t BaudRate;           // 0 300 baud, 1 1200 baud
    PString<16> InitString;
    uint8_t DialSpeed;          // 50 to 255 ms, register S11
    PString<23> PhoneNumber;
    uint8_t CommPort;           // 1 to 4
    PString<8> AccountFileName;
    PString<8> StockFileName;
    uint8_t PhoneType;          // 0 tone, 1 pulse
    PString<10> QuoteAccountNumber;
    PString<4> QuoteSecurityCode;
    uint8_t EliminateSnow;      // 0 no, 1 yes
};
#pragma pack(pop)
static_assert(sizeof(SettingsRecord) == 81);

extern SettingsRecord Settings;

constexpr char SettingsFileName[] = "kv53.cnf";

void SetDefaultSettings();
void LoadSettings();
void CreateSettingsFile();
void SaveSettings();

// The answer to a start-up question: a line beginning with "y" or "Y" is yes.
bool AnswerIsYes(std::string_view line);
