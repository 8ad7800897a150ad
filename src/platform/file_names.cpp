// SPDX-License-Identifier: MIT
#include "platform/file_names.h"

#include <errno.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/folder_entries.h"

namespace {

constexpr int MaxLinks = 40;

constexpr size_t MaxBaseLength = 8;
constexpr size_t MaxExtensionLength = 3;

bool IsNameCharacter(unsigned char c) { return c >= 0x20 && c != 0x7F && c != '/' && c != '\\' && c != '.'; }

bool IsNamePart(std::string_view part, size_t maxLength) {
    if (part.empty() || part.size() > maxLength) return false;
    return std::all_of(part.begin(), part.end(), [](char c) { return IsNameCharacter(static_cast<unsigned char>(c)); });
}

bool IsDosName(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return IsNamePart(name, MaxBaseLength);
    return IsNamePart(name.substr(0, dot), MaxBaseLength) && IsNamePart(name.substr(dot + 1), MaxExtensionLength);
}

}   // namespace

std::string DosNameOnDisk(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (!IsDosName(name)) return "";
    return Cp437ToUtf8(name);
}

bool EnterFolder(const std::string& path, std::string& reason) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = "not a folder";
        return false;
    }
    if (chdir(path.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

PathParts SplitPath(std::string_view name) {
    size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {".", std::string(name)};
    std::string_view directory = slash == 0 ? std::string_view("/") : name.substr(0, slash);
    return {std::string(directory), std::string(name.substr(slash + 1))};
}

std::string JoinPath(const std::string& directory, const std::string& base) {
    if (directory == ".") return base;
    if (directory == "/") return "/" + base;
    return directory + "/" + base;
}

std::string ResolveDosName(std::string_view name) {
    PathParts parts = SplitPath(name);
    const std::string& directory = parts.Directory;
    const std::string& base = parts.Base;
    std::string exact = JoinPath(directory, base);
    struct stat info;
    if (base.empty() || lstat(exact.c_str(), &info) == 0) return exact;
    // Several names may differ only in case; take the first in byte order so
    // the choice does not depend on the directory's order.
    std::string match;
    ForEachFolderEntry(directory.c_str(), [&](const char* entry) {
        if (strcasecmp(entry, base.c_str()) == 0 && (match.empty() || entry < match)) match = entry;
    });
    return match.empty() ? exact : JoinPath(directory, match);
}

int FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int link = 0; link < MaxLinks; ++link) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        char buffer[PATH_MAX];
        ssize_t n = readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return errno;
        std::string next(buffer, static_cast<size_t>(n));
        target = next.front() == '/' ? next : JoinPath(SplitPath(target).Directory, next);
    }
    return ELOOP;
}
