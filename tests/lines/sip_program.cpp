// SPDX-License-Identifier: MIT
#include "sip_program.h"

#include <gtest/gtest.h>

#include "core/date.h"
#include "portfolio/accounts.h"
#include "settings/settings.h"
#include "support/record_files.h"

std::vector<E2eFile> CallerFiles() {
    std::string settings = DefaultSettingsBytes();
    Today = {2026, 12, 21};
    std::string accounts = AccountFileBytes({{"012", "Income Fund", "7305516", "4321", 100, 12.5}});
    return {{"kv53.cnf", settings}, {"MAIN.ACT", accounts}, {"STOCKS.STK", BlankStockFileBytes()}, NamesFile()};
}

E2eOptions LineOptions(const UserSipFolder& user, const TempFolder& run) {
    return {.Files = CallerFiles(),
            .Environment = {{"KALVANO_COM1", "sip"},
                            {"KALVANO_SIP_HOME", user.Folder.Path},
                            {"XDG_RUNTIME_DIR", run.Path},
                            {"KALVANO_SOUND_LIBRARY", "libkalvano-no-sound.so.2"}}};
}

void OpenAccountScreen(E2eSession& s) {
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
}

pid_t LineChild(E2eSession& s) {
    pid_t child = -1;
    s.WaitUntil(
        [&] {
            std::vector<pid_t> found = BaresipChildrenOf(s.Pid);
            if (found.size() == 1) child = found[0];
            return child > 0;
        },
        "the line's baresip");
    return child;
}

std::string LineLog(const TempFolder& run) {
    for (const std::string& name : run.Names())
        if (name.rfind("kalvano-sip-", 0) == 0) return run.Read(name + "/baresip.log");
    return "";
}
