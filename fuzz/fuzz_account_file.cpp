// SPDX-License-Identifier: MIT
// The account file loader fed any bytes, then the loaded table shown on every
// page of the account screen and each account asked for in both request forms
// (its fields as stored, and its number as keypad digits) and by the keys
// whose request its fund number chooses.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "phone/requests.h"
#include "portfolio/list_records.h"
#include "portfolio/table_file.h"
#include "screens/list_layout.h"
#include "settings/settings.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"

namespace {

// The lists the harness loads, as the program's state owns them.
PortfolioLists Lists;

void ShowEveryPage() {
    ListScreenState screen{&Lists};
    screen.Mode = AccountMode;
    PaintHeader(screen);
    for (screen.CurrentPage = 1; screen.CurrentPage <= 4; ++screen.CurrentPage) PaintPage(screen);
}

void SendEveryRequest() {
    for (int slot = 1; slot <= TableSlots; ++slot) {
        const FundAccount& account = AccountAt(Lists.Accounts, slot);
        SendRequest(ServiceRequest::FundBalance, AboutAccount(account));
        SendRequest(ServiceRequest::UsaBalance, AboutAccount(account));
        for (int key : {KeyF2, KeyF3}) SendKeyRequest(key, ListKind::Accounts, AboutAccount(account));
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    SetDefaultSettings();
    ClearListTable(Lists.Accounts);
    fuzz::WriteWholeFile("MAIN.ACT", data, size);
    bool loaded = fuzz::RunUntilEnd([] { LoadAccounts(Lists.Accounts); });
    if (!loaded) return 0;
    if (Lists.Accounts.Count < 0 || Lists.Accounts.Count > TableSlots) __builtin_trap();
    fuzz::RunUntilEnd([] {
        ShowEveryPage();
        SendEveryRequest();
    });
    return 0;
}
