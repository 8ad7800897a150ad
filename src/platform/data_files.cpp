// SPDX-License-Identifier: MIT
#include "platform/data_files.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

#ifndef KALVANO_DATA_FROM_BIN
#define KALVANO_DATA_FROM_BIN "../share/kalvano"
#endif

namespace {

constexpr size_t LongestUtf8Letter = 4;

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The folder of the running program, symbolic links followed, so a link in
// /usr/local/bin to an installed copy elsewhere finds that copy's data.
std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

std::string UserDataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return dataHome;   // a relative one is not taken
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share";
    return "";
}

}   // namespace

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    std::string program = ProgramFolder();
    if (!program.empty()) folders.push_back(program + "/" + KALVANO_DATA_FROM_BIN);
    std::string user = UserDataHome();
    if (!user.empty()) folders.push_back(user + "/kalvano");
    return folders;
}

std::string FindDataFile(std::string_view name) {
    std::string here = ResolveDosName(name);
    if (Exists(here)) return here;
    for (const std::string& folder : DataFolders()) {
        std::string path = ResolveDosName(folder + "/" + std::string(name));
        if (Exists(path)) return path;
    }
    return std::string(name);
}

int ReadDataLine(DosFile& file, std::string& line, size_t maxLength, FileFailure mode) {
    // Enough bytes for maxLength letters of any length; the conversion never
    // lengthens, so cutting after it keeps the first maxLength letters whole.
    int result = ReadTextLine(file, line, maxLength * LongestUtf8Letter, mode);
    unsigned char bits = 0;
    for (char c : line) bits |= static_cast<unsigned char>(c);
    if (bits >= 0x80) ConvertUtf8ToCp437(line);   // a line of ASCII is the same in both
    if (line.size() > maxLength) line.resize(maxLength);
    return result;
}
