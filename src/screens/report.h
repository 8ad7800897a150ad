// SPDX-License-Identifier: MIT
#pragma once
#include "screens/list_state.h"

void PrintReport(ListScreenState& state);   // Alt-P on the list screens
