// SPDX-License-Identifier: MIT
#include "portfolio/list_life.h"

#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/kept_edits.h"
#include "portfolio/list_history.h"
#include "portfolio/table_file.h"

namespace {

void Remember(ListTable& table, const FileIdentity& identity) {
    table.Life.Read = true;
    table.Life.Identity = identity;
    table.Life.Bytes = TableBytes(table);
    table.Life.Disk = EditsOnDisk{table.Life.Bytes, -1, false};
}

// Another program wrote the file, replaced it or took it away since the program read it.
bool ChangedOnDisk(const ListTable& table) { return IdentifyFile(table.File) != table.Life.Identity; }

// The table as the list's .save, unless it holds it already; false, with the
// cause, when it cannot be written.
bool KeepTable(ListTable& table, std::string& cause) {
    if (!KeptEditsHold(table) && !KeepEdits(table, cause)) return false;
    table.Life.Disk.OwnSave = true;
    return true;
}

// The unsaved edits, as the list's .save; when they cannot be written,
// standard error says so at the end.
bool KeepOrNote(ListTable& table) {
    std::string cause;
    if (!HasUnsavedEdits(table) || KeepTable(table, cause)) return true;
    NoteAtExit("kalvano: the unsaved changes to " + table.File + " could not be kept as " + KeptEditsName(table) +
               ": " + cause);
    return false;
}

}   // namespace

bool HasUnsavedEdits(const ListTable& table) { return table.Life.Read && TableBytes(table) != table.Life.Bytes; }

bool LoadListFile(ListTable& table) {
    std::string path = ListFileNamed(table);
    if (HasUnsavedEdits(table)) {
        if (path == table.File && !ChangedOnDisk(table)) return true;
        KeepOrNote(table);
    }
    table.Life.Read = false;   // a table half read is nobody's edits
    table.File = path;
    table.FileNamed = true;
    ClearListTable(table);
    FileIdentity identity;
    if (!ReadListTable(table, identity)) return false;
    Remember(table, identity);
    return true;
}

// The three steps of a save, side by side: the table into its file, what
// changed into the history beside it, and the .save away (restored edits are
// in the file now).
SaveOutcome SaveList(ListTable& table) {
    const std::string& path = ListFile(table);
    FileIdentity onDisk = IdentifyFile(path);
    // A file taken away is written anew: nothing of anyone's is lost by that.
    if (table.Life.Read && onDisk.Exists && onDisk != table.Life.Identity) {
        if (!HasUnsavedEdits(table)) return SaveOutcome::LeftAlone;
        std::string cause;
        return KeepTable(table, cause) ? SaveOutcome::EditsKept : SaveOutcome::EditsNotKept;
    }
    WriteListTable(table);
    AppendListHistory(table);
    Remember(table, IdentifyFile(path));
    RemoveKeptEdits(table);
    return SaveOutcome::Saved;
}

std::string SaveOutcomeMessage(const ListTable& table, SaveOutcome outcome) {
    const std::string& path = table.File;
    switch (outcome) {
        case SaveOutcome::EditsKept: return path + " changed on disk: your changes are kept as " + KeptEditsNameOf(path);
        case SaveOutcome::EditsNotKept: return path + " changed on disk, and " + KeptEditsNameOf(path) + " cannot be written";
        case SaveOutcome::Saved:
        case SaveOutcome::LeftAlone: break;
    }
    return "";
}

EditsStep KeepEditsOnDisk(ListTable& table, long nowMs) {
    EditsOnDisk& disk = table.Life.Disk;
    if (!table.Life.Read) return {};
    std::string_view bytes = TableBytes(table);
    if (bytes != disk.Seen) {
        disk.Seen = bytes;
        if (disk.DueMs < 0) disk.DueMs = nowMs + EditsReachDiskMs;   // a later change keeps the first one's time
    }
    if (disk.DueMs < 0) return {};
    if (nowMs < disk.DueMs) return {static_cast<int>(disk.DueMs - nowMs), ""};
    disk.DueMs = -1;
    if (!HasUnsavedEdits(table)) {
        // Edited back to the file: a .save of this run goes; one an earlier run
        // left waits for its question.
        if (disk.OwnSave) RemoveKeptEdits(table);
        disk.OwnSave = false;
        return {};
    }
    std::string cause;
    if (KeepTable(table, cause)) return {};
    disk.DueMs = nowMs + KeptEditsRetryMs;
    return {KeptEditsRetryMs, "Unsaved changes cannot be kept as " + KeptEditsName(table) + ": " + cause};
}

void KeepUnsavedEdits(PortfolioLists& lists) {
    for (ListKind kind : ListKinds) KeepOrNote(TableOf(lists, kind));
}
