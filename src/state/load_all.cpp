// SPDX-License-Identifier: MIT
#include "state/load_all.h"

#include "core/date.h"
#include "phone/modem.h"
#include "platform/console.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"

bool SnowCheck = false;
bool MonochromeForced = false;

// The order matters: the blank stock items take today's date, and the settings
// decide the colours, the dial prefix and the file names of the later steps.
void LoadAll() {
    MonoDisplay = true;
    Today = SystemDate();
    ClearListTable(ListKind::Accounts);
    ClearListTable(ListKind::Stocks);
    LoadSettings();
    MonoDisplay = MonochromeForced || Settings.MonitorType == 0;
    SetDialPrefixFromSettings();
    SnowCheck = (Settings.EliminateSnow == 1);
    SetSnowCheck(SnowCheck);
    LoadFundNames();
    LoadAccounts();
    LoadStocks();
}
