// SPDX-License-Identifier: MIT
// The files of an end-to-end test: the fresh folder the program works in, the
// files placed there before it starts, and the repository's own sample files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A file placed in the working folder before the program starts.
struct E2eFile {
    std::string Name;
    std::string Bytes;
};

// A file of the repository (path relative to its root), read whole.
std::string ReadSourceFile(std::string_view relativePath);
// The sample kv53.nms and kv53.doc of data/, as working-folder files.
E2eFile NamesFile();
E2eFile DocumentationFile();

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end.
struct TempFolder {
    std::string Path;

    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string PathOf(std::string_view name) const;
    void Write(const E2eFile& file) const;
    void WriteAll(const std::vector<E2eFile>& files) const;
    bool Exists(std::string_view name) const;
    std::string Read(std::string_view name) const;   // empty when missing
    long long Size(std::string_view name) const;     // -1 when missing
    int Mode(std::string_view name) const;           // permission bits, -1 when missing
    std::vector<std::string> Names() const;          // sorted
};
