// The date of the run: the system date as the last LoadAll read it. Blank stock
// items are dated with it, and the screens and reports show it.
#pragma once
#include "platform/clock.h"

extern DosDate Today;
