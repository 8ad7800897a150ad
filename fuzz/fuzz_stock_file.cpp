// SPDX-License-Identifier: MIT
// The stock file loader fed any bytes, then the loaded table shown on every
// page of the stock screen and every item's quote requested.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "phone/requests.h"
#include "portfolio/list_records.h"
#include "portfolio/table_file.h"
#include "screens/list_layout.h"
#include "settings/settings.h"
#include "state/loaders.h"

namespace {

// The lists the harness loads, as the program's state owns them.
PortfolioLists Lists;

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    SetDefaultSettings();
    ClearListTable(Lists.Stocks);
    fuzz::WriteWholeFile("STOCKS.STK", data, size);
    bool loaded = fuzz::RunUntilEnd([] { LoadStocks(Lists.Stocks); });
    if (!loaded) return 0;
    if (Lists.Stocks.Count < 0 || Lists.Stocks.Count > TableSlots) __builtin_trap();
    fuzz::RunUntilEnd([] {
        ListScreenState screen{&Lists};
        screen.Mode = StockMode;
        PaintHeader(screen);
        for (screen.CurrentPage = 1; screen.CurrentPage <= 4; ++screen.CurrentPage) PaintPage(screen);
        EndCall();
        for (int slot = 1; slot <= TableSlots; ++slot)
            SendRequest(ServiceRequest::Quote, AboutItem(StockAt(Lists.Stocks, slot)));
    });
    return 0;
}
