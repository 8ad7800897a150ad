// SPDX-License-Identifier: MIT
#include "state/edits_on_disk.h"

#include <iterator>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "platform/terminal_input.h"
#include "portfolio/list_life.h"
#include "ui/screen_kit.h"

namespace {

constexpr int MessageRow = 24;

// Each list's failure is said once; the end of the program names it again.
bool FailureSaid[std::size(ListKinds)] = {};

int EarlierRest(int a, int b) { return a < 0 || (b >= 0 && b < a) ? b : a; }

// Beside whatever is being typed: the cursor and the entry stay where they are.
void SayFailure(ListKind kind, const std::string& message) {
    bool& said = FailureSaid[static_cast<size_t>(kind)];
    if (said) return;
    said = true;
    WriteAsideRow(MessageRow, Heading, message.substr(0, 80));
    PresentScreen();
}

}   // namespace

int KeepEditsStep(PortfolioLists& lists) {
    int rest = -1;
    for (ListKind kind : ListKinds) {
        EditsStep step = KeepEditsOnDisk(TableOf(lists, kind), MonotonicMs());
        if (!step.Failure.empty()) SayFailure(kind, step.Failure);
        rest = EarlierRest(rest, step.RestMs);
    }
    return rest;
}

void KeepEditsAsTyped(int (*step)()) {
    if (!EditsKeptOnlyAtEnd()) SetKeyIdleStep(step);
}
