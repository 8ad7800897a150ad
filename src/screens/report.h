// SPDX-License-Identifier: MIT
#pragma once

void PrintReport();   // Alt-P on the list screens
