// SPDX-License-Identifier: MIT
#include "screens/list_moves.h"

#include <algorithm>

#include "screens/command_table.h"
#include "screens/list_layout.h"
#include "ui/screen_kit.h"

namespace {

// One item up (step -1) or down (+1), in row or field mode; from the edge row
// of a page onto the next page.
bool MoveByOne(ListScreenState& state, int step) {
    bool atListEnd = step < 0 ? state.CurrentItem == 1 : state.CurrentItem == state.ShownCount;
    bool atPageEdge = step < 0 ? FirstRowOfPage(state) && state.CurrentPage != 1
                               : LastRowOfPage(state) && state.CurrentPage != LastPage;
    if (state.ShownCount == 0 || atListEnd) return Refused();
    if (atPageEdge) state.CurrentPage += step;
    state.CurrentItem += step;
    return true;
}

// A page turn lands on the first item of the new page, in the same column.
void LandOnFirstItem(ListScreenState& state) {
    state.CurrentItem = std::min((state.CurrentPage - 1) * ItemsPerPage + 1, state.ShownCount);
}

}   // namespace

bool MoveUp(ListScreenState& state) { return MoveByOne(state, -1); }

bool MoveDown(ListScreenState& state) { return MoveByOne(state, +1); }

bool PageDown(ListScreenState& state) {
    if (state.ShownCount == 0 || state.CurrentPage * ItemsPerPage >= state.ShownCount ||
        state.CurrentPage == LastPage)
        return Refused();
    ++state.CurrentPage;
    LandOnFirstItem(state);
    return true;
}

bool PageUp(ListScreenState& state) {
    if (state.ShownCount == 0 || state.CurrentPage == 1) return Refused();
    --state.CurrentPage;
    LandOnFirstItem(state);
    return true;
}

bool FieldCursorLeft(ListScreenState& state) {
    if (state.ShownCount == 0 || state.FieldCursor == 0) return Refused();
    --state.FieldCursor;
    return true;
}

bool FieldCursorRight(ListScreenState& state) {
    if (state.ShownCount == 0 || state.FieldCursor >= LastTypedField(state)) return Refused();
    ++state.FieldCursor;
    return true;
}
