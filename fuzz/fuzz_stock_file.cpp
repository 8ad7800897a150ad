// SPDX-License-Identifier: MIT
// The stock file loader fed any bytes, then the loaded table shown on every
// page of the stock screen and every item's quote requested.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "phone/requests.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "screens/list_layout.h"
#include "settings/settings.h"
#include "state/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    SetDefaultSettings();
    ClearListTable(ListKind::Stocks);
    fuzz::WriteWholeFile("STOCKS.STK", data, size);
    bool loaded = fuzz::RunUntilEnd([] { LoadStocks(); });
    if (!loaded) return 0;
    if (StockCount < 0 || StockCount > TableSlots) __builtin_trap();
    fuzz::RunUntilEnd([] {
        ListScreenState screen;
        screen.Mode = StockMode;
        PaintHeader(screen);
        for (screen.CurrentPage = 1; screen.CurrentPage <= 4; ++screen.CurrentPage) PaintPage(screen);
        EndCall();
        for (int slot = 1; slot <= TableSlots; ++slot) SendRequest(ServiceRequest::Quote, AboutItem(Stocks[slot]));
    });
    return 0;
}
