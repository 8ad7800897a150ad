// SPDX-License-Identifier: MIT
// The names of the data files: a DOS name found on disk whatever its case,
// the name on disk of a name the settings keep, the chain of links a save
// follows, and the folder the program is started in.
#pragma once
#include <string>
#include <string_view>

// The path of an existing file whose name matches the DOS name whatever the case,
// or the name itself when none exists.
std::string ResolveDosName(std::string_view name);

// The name on disk of a file name kept in the settings record or typed by the
// user (code page 437): the bytes before a NUL, letters beyond ASCII in their
// UTF-8 form. Empty when those bytes are no DOS name: 1 to 8 characters, an
// optional extension of 1 to 3, no leading dot, no path separator, no control
// character. An empty name opens and creates nothing (error 2).
std::string DosNameOnDisk(std::string_view name);

// Makes the folder the current one, as if the program had been started there.
// False, with the reason ("not a folder", the system's text), when it cannot.
bool EnterFolder(const std::string& path, std::string& reason);

// --- for the modules of the files ---

struct PathParts {
    std::string Directory;
    std::string Base;
};
PathParts SplitPath(std::string_view name);
std::string JoinPath(const std::string& directory, const std::string& base);

// The file a save replaces: the path itself, or the end of its chain of links,
// so that the links stay links. 0 or an errno.
int FollowLinks(const std::string& path, std::string& target);
