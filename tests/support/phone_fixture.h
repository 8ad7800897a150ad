// SPDX-License-Identifier: MIT
// What the tests of the phone link share: its start as each test has it, the
// records a touch-tone request is about, and the request sent about one.
#pragma once
#include <cstdint>
#include <string>

#include "phone/requests.h"

FundAccount RequestAccount(const char* fund, const char* number, const char* code);
StockItem RequestItem(uint8_t kind, const char* symbol);

void SendRequestAbout(ServiceRequest request, const FundAccount& account);
void SendRequestAbout(ServiceRequest request, const StockItem& item);

// COM1 on the device given, COM2 to COM4 on missing paths in the folder; the
// serial layer fresh, the default settings, no call.
void StartPhoneLink(const std::string& com1, const std::string& folder);
void ForgetComPorts();   // the COM1 to COM4 variables gone
