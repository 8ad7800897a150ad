// SPDX-License-Identifier: MIT
#pragma once

// Every list's table and file hold 80 slots, numbered 1 to 80 (slot 0 is not used).
constexpr int TableSlots = 80;
