// Program-wide state derived by LoadAll, and LoadAll itself.
#pragma once

extern bool SnowCheck;

// Loads everything the screens work on, in the fixed order: date, blank tables,
// settings, display flags and dial prefix, fund names, accounts, stocks.
void LoadAll();
