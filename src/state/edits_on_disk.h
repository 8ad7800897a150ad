// SPDX-License-Identifier: MIT
// The lists' unsaved edits kept on disk as they are typed (portfolio/list_life.h
// says when), so that an end no handler sees (kill -9, a crash, a power cut)
// leaves them to the next start's question.
#pragma once

#include "portfolio/list_table.h"

// One step for the program's lists: each list's .save brought up to date where
// it is due; a .save that cannot be written is said once on the message line.
// Gives the milliseconds until a step is due again, -1 when none is.
int KeepEditsStep(PortfolioLists& lists);
// Has the key wait run the step (over the program's lists) whenever no key is
// waiting. Not when KALVANO_KEEP_EDITS=at-end asks for the edits to be kept
// only at the end.
void KeepEditsAsTyped(int (*step)());
