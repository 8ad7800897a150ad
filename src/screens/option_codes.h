// SPDX-License-Identifier: MIT
#pragma once

void ShowOptionCodes();   // the option codes help of the stock screen
