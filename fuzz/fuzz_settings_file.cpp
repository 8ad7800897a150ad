// SPDX-License-Identifier: MIT
// The settings file loader fed any bytes, then what the program derives from
// the settings: the setup screen's display, the dial prefix, the modem's
// initialisation, the call and the quote login (no port is open: the lines
// are only built and echoed).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "phone/modem.h"
#include "phone/requests.h"
#include "settings/settings.h"
#include "screens/setup_screen.h"
#include "ui/screen_kit.h"
#include "state/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    SetDefaultSettings();
    fuzz::WriteWholeFile("kv53.cnf", data, size);
    bool loaded = fuzz::RunUntilEnd([] { LoadSettings(); });
    if (!loaded) return 0;
    fuzz::RunUntilEnd([] {
        SetMonoDisplay(Settings.MonitorType == 0);
        SetDialPrefixFromSettings();
        PaintCurrentSettings();
        SendModemCommand(Text(Settings.InitString) + " S11=" + std::to_string(Settings.DialSpeed));
        DialService();
        SendRequest(ServiceRequest::QuoteLogin);
        HangUp();
    });
    return 0;
}
