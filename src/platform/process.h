// SPDX-License-Identifier: MIT
// The process itself: what it may leave behind and how it ends when memory runs out.
#pragma once

// Core dumps off for the whole run (the process holds security codes), and
// running out of memory ends the program with "Runtime error 203" through the
// exit chain, so the terminal is given back. Called first at the start.
void ProtectProcess();
