// SPDX-License-Identifier: MIT
// Files and folders named by a plain path, not by a DOS name: what the lines
// without a modem keep (WAV files, a private folder for a child process and
// its log).
#pragma once
#include <string>
#include <string_view>
#include <vector>

bool IsFolder(const std::string& path);
bool IsReadable(const std::string& path);
// A folder that this process may make files in.
bool IsWritableFolder(const std::string& path);
// Makes the folder (0700) when it is missing; true when it is then a folder
// this process may make files in.
bool MakeUsableFolder(const std::string& path);
// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& path);
// The path with every link and "." or ".." resolved; the path itself when it
// cannot be resolved.
std::string ResolvedPath(const std::string& path);
// The path resolved when it leads to a folder of this user that nobody else
// may write in, through folders where nobody else may rename it (each checked
// through its own descriptor, no link followed); empty otherwise.
std::string OwnClosedFolder(const std::string& path);
// Makes a new folder (0700) from a pattern ending in "XXXXXX", which is
// replaced by the name made. False when none could be made.
bool MakePrivateFolder(std::string& pattern);

enum class NewFile { Written, NameTaken, Failed };
// Writes a file that must not exist yet (0600, a link is never followed); a
// failed write leaves no file behind (errno tells why).
NewFile WriteNewPrivateFile(const std::string& path, std::string_view bytes);

// Removes a file (a link is removed, never followed); false when it could not be.
bool RemovePlainFile(const std::string& path);

// A private log (0600) that bytes are appended to; -1 when it cannot be opened.
int OpenPrivateLog(const std::string& path);
// Closes a descriptor of OpenPrivateLog (or a process's pipe) and sets it to -1.
void CloseDescriptor(int& fd);

// Removes the files in a folder, the folders in it when empty, and the folder.
// With the directory's own system calls: safe inside a signal handler.
void RemoveFolderTree(const std::string& folder);
