// SPDX-License-Identifier: MIT
#include "state/load_all.h"

#include "core/date.h"
#include "phone/modem.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"

bool SnowCheck = false;
bool MonochromeForced = false;

// The order matters: the blank stock items take today's date, and the settings
// decide the colours, the dial prefix and the file names of the later steps.
// Each list's table is blanked as its file is read (a list that keeps unsaved
// edits through the reload keeps its table).
void LoadAll(PortfolioLists& lists) {
    SetMonoDisplay(true);
    Today = SystemDate();
    LoadSettings();
    SetMonoDisplay(MonochromeForced || Settings.MonitorType == 0);
    SetDialPrefixFromSettings();
    SnowCheck = (Settings.EliminateSnow == 1);
    SetSnowCheck(SnowCheck);
    LoadFundNames();
    LoadAccounts(lists.Accounts);
    LoadStocks(lists.Stocks);
}
