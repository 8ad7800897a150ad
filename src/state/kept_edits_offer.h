// SPDX-License-Identifier: MIT
// The lists' unsaved edits across a hang-up: kept when the program is ended
// by SIGHUP or SIGTERM, offered back at the next start.
#pragma once

// Adds the exit handler that keeps the unsaved edits of each list.
void KeepEditsIfHungUp();
// Before the title: for each list with kept edits, asks whether to restore
// them. Y loads them as unsaved edits (the list's save removes the kept file),
// N removes the kept file; a damaged one is reported and set aside.
void OfferKeptEdits();
