// SPDX-License-Identifier: MIT
// The lists' unsaved edits kept on disk as they are typed (portfolio/list_life.h
// says when), so that an end no handler sees (kill -9, a crash, a power cut)
// leaves them to the next start's question.
#pragma once

// Has the key wait keep each list's .save current whenever no key is waiting;
// a .save that cannot be written is said once on the message line. Not when
// KALVANO_KEEP_EDITS=at-end asks for the edits to be kept only at the end.
void KeepEditsAsTyped();
// The step itself, for a test: the milliseconds until it is due again, -1 none.
int KeepEditsStep();
