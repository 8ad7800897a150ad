// SPDX-License-Identifier: MIT
#include "state/kept_edits_offer.h"

#include <string>

#include "platform/keyboard.h"
#include "portfolio/kept_edits.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"

namespace {

void ReportDamaged(ListTable& list) {
    SetKeptEditsAside(list);
    ShowMessage(KeptEditsName(list) + " does not hold whole records: set aside as " + SetAsideName(list));
    WaitAnyKey();
}

// Only a no lets the kept edits go: a slip of the Enter key asks again.
void AskToRestore(ListTable& list) {
    for (;;) {
        ShowMessage("Unsaved changes to " + ListFile(list) + " were kept. Restore them? (Y/N): ");
        std::string answer = ReadLine();
        if (AnswerIsYes(answer)) {
            RestoreKeptEdits(list);
            return;
        }
        if (AnswerIsNo(answer)) {
            RemoveKeptEdits(list);
            return;
        }
    }
}

}   // namespace

void OfferKeptEdits(PortfolioLists& lists) {
    for (ListKind kind : ListKinds) {
        ListTable& list = TableOf(lists, kind);
        switch (FindKeptEdits(list)) {
            case KeptState::None: break;
            case KeptState::Whole: AskToRestore(list); break;
            case KeptState::Damaged: ReportDamaged(list); break;
        }
    }
    ClearMessageLine();
}
