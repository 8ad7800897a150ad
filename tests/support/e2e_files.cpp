// SPDX-License-Identifier: MIT
#include "support/e2e_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string ReadSourceFile(std::string_view relativePath) {
    std::ifstream in(fs::path(KALVANO_SOURCE_DIR) / fs::path(relativePath), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

E2eFile NamesFile() { return {"kv53.nms", ReadSourceFile("data/kv53.nms")}; }
E2eFile DocumentationFile() { return {"kv53.doc", ReadSourceFile("data/kv53.doc")}; }

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalvano-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder: " << std::strerror(errno);
        return;
    }
    Path = pattern;
}

TempFolder::~TempFolder() {
    if (Path.empty()) return;
    std::error_code ignored;
    fs::remove_all(Path, ignored);
}

std::string TempFolder::PathOf(std::string_view name) const { return Path + "/" + std::string(name); }

void TempFolder::Write(const E2eFile& file) const {
    std::ofstream out(PathOf(file.Name), std::ios::binary | std::ios::trunc);
    out.write(file.Bytes.data(), std::streamsize(file.Bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << PathOf(file.Name);
}

void TempFolder::WriteAll(const std::vector<E2eFile>& files) const {
    for (const E2eFile& file : files) Write(file);
}

bool TempFolder::Exists(std::string_view name) const {
    struct stat st;
    return lstat(PathOf(name).c_str(), &st) == 0;
}

std::string TempFolder::Read(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

long long TempFolder::Size(std::string_view name) const {
    struct stat st;
    if (stat(PathOf(name).c_str(), &st) != 0) return -1;
    return st.st_size;
}

int TempFolder::Mode(std::string_view name) const {
    struct stat st;
    if (stat(PathOf(name).c_str(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Path, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
