// SPDX-License-Identifier: MIT
#include "state/kept_edits_offer.h"

#include <string>

#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "portfolio/kept_edits.h"
#include "state/loaders.h"
#include "ui/screen_kit.h"

namespace {

void KeepUnsavedEdits() {
    if (!EndingByHangUpOrTermination()) return;
    for (ListKind list : ListKinds)
        if (HasUnsavedEdits(list)) KeepEdits(list);
}

void ReportDamaged(ListKind list) {
    SetKeptEditsAside(list);
    ShowMessage(KeptEditsName(list) + " does not hold whole records: set aside as " + SetAsideName(list));
    WaitAnyKey();
}

void AskToRestore(ListKind list) {
    ShowMessage("Unsaved changes to " + ListFileName(list) + " were kept. Restore them? (Y/N): ");
    if (AnswerIsYes(ReadLine()) && RestoreKeptEdits(list)) return;
    RemoveKeptEdits(list);
}

}   // namespace

void KeepEditsIfHungUp() { AddExitHandler(KeepUnsavedEdits); }

void OfferKeptEdits() {
    for (ListKind list : ListKinds) {
        switch (FindKeptEdits(list)) {
            case KeptState::None: break;
            case KeptState::Whole: AskToRestore(list); break;
            case KeptState::Damaged: ReportDamaged(list); break;
        }
    }
    ClearMessageLine();
}
