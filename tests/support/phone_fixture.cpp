// SPDX-License-Identifier: MIT
#include "support/phone_fixture.h"

#include <stdlib.h>

#include "phone/modem.h"
#include "phone/serial_port.h"
#include "settings/settings.h"

FundAccount RequestAccount(const char* fund, const char* number, const char* code) {
    FundAccount account{};
    Assign(account.FundNumber, fund);
    Assign(account.AccountNumber, number);
    Assign(account.SecurityCode, code);
    return account;
}

StockItem RequestItem(uint8_t kind, const char* symbol) {
    StockItem item{};
    item.Kind = kind;
    Assign(item.Symbol, symbol);
    return item;
}

void SendRequestAbout(ServiceRequest request, const FundAccount& account) {
    SendRequest(request, AboutAccount(account));
}

void SendRequestAbout(ServiceRequest request, const StockItem& item) { SendRequest(request, AboutItem(item)); }

void StartPhoneLink(const std::string& com1, const std::string& folder) {
    setenv("KALVANO_COM1", com1.c_str(), 1);
    for (const char* name : {"KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"})
        setenv(name, (folder + "/no-such-device").c_str(), 1);
    InitSerialPort();
    SetDefaultSettings();
    SetDialPrefixFromSettings();
    EndCall();
}

void ForgetComPorts() {
    for (const char* name : {"KALVANO_COM1", "KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"}) unsetenv(name);
}
