// SPDX-License-Identifier: MIT
// The folder of the data files, owned by one copy of the program at a time.
#pragma once
#include <string>
#include <string_view>

// The lock file by which one copy of the program owns the current folder.
constexpr char FolderLockName[] = "kv53.lck";

// Whether NAME is one the program saves in its folder (a list, the settings,
// the kept edits): only the layers above know their names.
using OwnSaveTest = bool (*)(std::string_view name);

// Takes the current folder for the program's whole run: an advisory lock on
// the folder itself and on the lock file, then the temporary files that
// killed saves of the program's own files left (".NAME.XXXXXX.tmp" where
// ownSave takes NAME; none without it) are removed, and the end of the
// program lets the folder go. Another program's file of such a shape stays. The lock
// on the folder needs no new entry, so it holds also where no lock file can
// be made. False when another copy holds the folder, or when something other
// than a regular file stands under the lock file's name; refusal is then one
// line (naming the folder and, where known, that copy's process id), and no
// file has been touched.
bool ClaimFolder(std::string& refusal, OwnSaveTest ownSave = nullptr);
// Lets the folder go and takes the lock file away; the exit chain does it at
// the end. (A killed copy leaves the lock file, which holds no lock then.)
void ReleaseFolder();

// For a program that writes a data file of a folder from outside (the import
// of a list): holds the folder of that path, as ClaimFolder does, for the rest
// of the process, so that no copy of kalvano starts there meanwhile. False,
// with the reason, when a running copy holds it.
bool HoldFolderOf(const std::string& path, std::string& refusal);
