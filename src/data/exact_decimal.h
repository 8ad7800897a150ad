// SPDX-License-Identifier: MIT
// The exact number texts live in the core layer, where the history of saved
// lists writes them too.
#pragma once
#include "core/exact_decimal.h"
