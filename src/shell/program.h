// Program-wide state derived by LoadAll, and LoadAll itself.
#pragma once
#include "platform/clock.h"

extern DosDate Today;      // the system date read by the last LoadAll
extern bool MonoDisplay;   // the monochrome pair of every colour scheme
extern bool SnowCheck;

// Loads everything the screens work on, in the fixed order: date, blank tables,
// settings, display flags and dial prefix, fund names, accounts, stocks.
void LoadAll();
