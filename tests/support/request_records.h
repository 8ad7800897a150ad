// SPDX-License-Identifier: MIT
// The records a touch-tone request is about, made for a test, and the request
// sent about one of them.
#pragma once
#include <cstdint>

#include "phone/requests.h"

FundAccount RequestAccount(const char* fund, const char* number, const char* code);
StockItem RequestItem(uint8_t kind, const char* symbol);

void SendRequestAbout(ServiceRequest request, const FundAccount& account);
void SendRequestAbout(ServiceRequest request, const StockItem& item);
