// SPDX-License-Identifier: MIT
#include "portfolio/list_life.h"

#include <iterator>
#include <string_view>

#include "platform/exit_chain.h"
#include "platform/files.h"
#include "portfolio/kept_edits.h"
#include "portfolio/table_file.h"

namespace {

// How far the table's unsaved edits have reached the list's .save.
struct EditsOnDisk {
    std::string Seen;     // the table as the last look found it
    long DueMs = -1;      // when its changes since are to be on disk; -1: none waiting
    bool OwnSave = false;   // the .save beside Path is this run's (written or restored by it)
};

// What the program knows of a list's file since it last read or saved it.
struct ListLife {
    bool Read = false;   // the table came from Path (or went there)
    std::string Path;
    FileIdentity Identity;
    std::string Bytes;   // the file's records as read or saved
    EditsOnDisk Disk;
};

ListLife Lives[std::size(ListKinds)];

ListLife& LifeOf(ListKind kind) { return Lives[static_cast<size_t>(kind)]; }

std::string_view TableBytes(ListKind kind) {
    const ListDescription& list = Describe(kind);
    return {RecordOf(kind, 1), static_cast<size_t>(list.RecordSize) * static_cast<size_t>(list.RecordCount)};
}

void Remember(ListKind kind, const std::string& path, const FileIdentity& identity) {
    ListLife& life = LifeOf(kind);
    life.Read = true;
    life.Path = path;
    life.Identity = identity;
    life.Bytes = TableBytes(kind);
    life.Disk = EditsOnDisk{life.Bytes, -1, false};
}

// Another program wrote the file, replaced it or took it away since the program read it.
bool ChangedOnDisk(const ListLife& life) { return IdentifyFile(life.Path) != life.Identity; }

// The table as the list's .save, unless it holds it already; false, with the
// cause, when it cannot be written.
bool KeepTable(ListKind kind, std::string& cause) {
    ListLife& life = LifeOf(kind);
    if (!KeptEditsHold(kind, life.Path) && !KeepEdits(kind, life.Path, cause)) return false;
    life.Disk.OwnSave = true;
    return true;
}

// The unsaved edits, as the list's .save; when they cannot be written,
// standard error says so at the end.
bool KeepOrNote(ListKind kind) {
    const ListLife& life = LifeOf(kind);
    std::string cause;
    if (!HasUnsavedEdits(kind) || KeepTable(kind, cause)) return true;
    NoteAtExit("kalvano: the unsaved changes to " + life.Path + " could not be kept as " +
               KeptEditsNameOf(life.Path) + ": " + cause);
    return false;
}

}   // namespace

bool HasUnsavedEdits(ListKind kind) {
    const ListLife& life = LifeOf(kind);
    return life.Read && TableBytes(kind) != life.Bytes;
}

bool LoadListFile(ListKind kind) {
    ListLife& life = LifeOf(kind);
    std::string path = ListFilePath(kind);
    if (HasUnsavedEdits(kind)) {
        if (path == life.Path && !ChangedOnDisk(life)) return true;
        KeepOrNote(kind);
    }
    life.Read = false;   // a table half read is nobody's edits
    ClearListTable(kind);
    FileIdentity identity;
    if (!ReadListTable(kind, &identity)) return false;
    Remember(kind, path, identity);
    return true;
}

SaveOutcome SaveList(ListKind kind) {
    const ListLife& life = LifeOf(kind);
    std::string path = ListFilePath(kind);
    // A file taken away is written anew: nothing of anyone's is lost by that.
    if (life.Read && path == life.Path && IdentifyFile(path).Exists && ChangedOnDisk(life)) {
        if (!HasUnsavedEdits(kind)) return SaveOutcome::LeftAlone;
        std::string cause;
        return KeepTable(kind, cause) ? SaveOutcome::EditsKept : SaveOutcome::EditsNotKept;
    }
    SaveListTable(kind);
    Remember(kind, path, IdentifyFile(path));
    RemoveKeptEdits(kind);   // restored edits are in the file now
    return SaveOutcome::Saved;
}

std::string SaveOutcomeMessage(ListKind kind, SaveOutcome outcome) {
    const std::string& path = LifeOf(kind).Path;
    switch (outcome) {
        case SaveOutcome::EditsKept: return path + " changed on disk: your changes are kept as " + KeptEditsNameOf(path);
        case SaveOutcome::EditsNotKept: return path + " changed on disk, and " + KeptEditsNameOf(path) + " cannot be written";
        case SaveOutcome::Saved:
        case SaveOutcome::LeftAlone: break;
    }
    return "";
}

EditsStep KeepEditsOnDisk(ListKind kind, long nowMs) {
    ListLife& life = LifeOf(kind);
    EditsOnDisk& disk = life.Disk;
    if (!life.Read) return {};
    std::string_view table = TableBytes(kind);
    if (table != disk.Seen) {
        disk.Seen = table;
        if (disk.DueMs < 0) disk.DueMs = nowMs + EditsReachDiskMs;   // a later change keeps the first one's time
    }
    if (disk.DueMs < 0) return {};
    if (nowMs < disk.DueMs) return {static_cast<int>(disk.DueMs - nowMs), ""};
    disk.DueMs = -1;
    if (!HasUnsavedEdits(kind)) {
        // Edited back to the file: a .save of this run goes; one an earlier run
        // left waits for its question.
        if (disk.OwnSave) RemoveKeptEditsOf(life.Path);
        disk.OwnSave = false;
        return {};
    }
    std::string cause;
    if (KeepTable(kind, cause)) return {};
    disk.DueMs = nowMs + KeptEditsRetryMs;
    return {KeptEditsRetryMs, "Unsaved changes cannot be kept as " + KeptEditsNameOf(life.Path) + ": " + cause};
}

void KeepUnsavedEditsNow() {
    for (ListKind kind : ListKinds) KeepOrNote(kind);
}

void KeepEditsAtEnd() {
    static bool added = false;
    if (!added) AddExitHandler(KeepUnsavedEditsNow);
    added = true;
}

void ForgetListFiles() {
    for (ListLife& life : Lives) life = ListLife{};
}
