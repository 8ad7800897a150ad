// SPDX-License-Identifier: MIT
// A child process that owns a folder's data files (the program's single-copy
// lock) until the test kills it: a running copy for the lock tests.
#pragma once
#include <sys/types.h>

#include <string>

// In a child: root, who may add to any folder, becomes nobody, who may not
// add to a folder of mode 0555. Others stay who they are.
void BecomeNobody();

// Starts the owner in `folder` (the current folder when empty), as nobody when
// asked; with `withoutLockFile` it counts only when it holds the folder with no
// kv53.lck made. Returns its pid once it holds the folder, or -1.
pid_t StartFolderOwner(const std::string& folder, bool asNobody, bool withoutLockFile = false);
