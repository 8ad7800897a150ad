// SPDX-License-Identifier: MIT
#include "settings/settings.h"

#include <cstring>

#include "platform/files.h"

SettingsRecord Settings;

namespace {

// One file variable for the load and the create, so that a failure of the
// create (made without stopping) ends the program at the load's next step.
DosFile SettingsFile;

constexpr int SettingsRecordSize = sizeof(SettingsRecord);

// The telephone service of the fund company, as the user dials it; a setting of
// the deployment, changed on the setup screen.
constexpr char DefaultPhoneNumber[] = "1-800-555-0142";
constexpr char DefaultQuoteAccountNumber[] = "123456789";

}   // namespace

void SetDefaultSettings() {
    std::memset(&Settings, 0, sizeof Settings);
    Settings.MonitorType = 0;
    Settings.BaudRate = 1;
    Assign(Settings.InitString, "M1");
    Settings.DialSpeed = 70;
    Assign(Settings.PhoneNumber, DefaultPhoneNumber);
    Settings.CommPort = 1;
    Assign(Settings.AccountFileName, "MAIN");
    Assign(Settings.StockFileName, "STOCKS");
    Settings.PhoneType = 0;
    Assign(Settings.QuoteAccountNumber, DefaultQuoteAccountNumber);
    Assign(Settings.QuoteSecurityCode, "7316");
    Settings.EliminateSnow = 0;
}

bool ReadSettingsRecord() {
    if (OpenFile(SettingsFile, SettingsFileName, SettingsRecordSize, ReportFailure) != 0) return false;
    ReadRecord(SettingsFile, &Settings, StopOnFailure);
    return true;
}

void ConfirmSettingsFile() {
    OpenFile(SettingsFile, SettingsFileName, SettingsRecordSize, StopOnFailure);
    CloseFile(SettingsFile, StopOnFailure);
}

void CreateSettingsFile() {
    SetDefaultSettings();
    CreateFile(SettingsFile, SettingsFileName, SettingsRecordSize, ReportFailure, true);
    WriteRecord(SettingsFile, &Settings, ReportFailure);
    CloseFile(SettingsFile, ReportFailure);
}

void SaveSettings() {
    CreateFile(SettingsFile, SettingsFileName, SettingsRecordSize, StopOnFailure, true);
    WriteRecord(SettingsFile, &Settings, StopOnFailure);
    CloseFile(SettingsFile, StopOnFailure);
}
