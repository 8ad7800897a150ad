// SPDX-License-Identifier: MIT
#include "support/folder_owner.h"

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"

// Forks a child that claims a folder and then sleeps until killed, while the parent waits on a
// pipe for its one-byte answer, y or n.
void BecomeNobody() {
    if (geteuid() != 0) return;
    passwd* nobody = getpwnam("nobody");
    uid_t uid = nobody ? nobody->pw_uid : 65534;
    // Group before user: once setuid has given up root, setgid would be refused.
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(90);
}

pid_t StartFolderOwner(const std::string& folder, bool asNobody, bool withoutLockFile) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(90);
        if (asNobody) BecomeNobody();
        std::string refusal;
        bool holds = ClaimFolder(refusal) && (!withoutLockFile || access(FolderLockName, F_OK) != 0);
        char answer = holds ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(91);
        for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that exits without answering ends
    // the read with 0 instead of blocking it.
    close(ready[1]);
    char answer = 0;
    if (read(ready[0], &answer, 1) != 1 || answer != 'y') {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        child = -1;
    }
    close(ready[0]);
    return child;
}
