// SPDX-License-Identifier: MIT
#include "data/command_line.h"

#include "data/message_text.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

int UsageError(const std::string& message) {
    WriteMessage(message);
    WriteMessageLine("Try 'kalvano-data --help'.");
    return 2;
}

int Failure(const std::string& message) {
    WriteMessage(message);
    return 1;
}

bool OptionValue(int argc, char** argv, int& i, const char* name, std::string& value) {
    size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return false;
    if (argv[i][length] == '=') {
        value = argv[i] + length + 1;
        return true;
    }
    bool shortOption = length == 2;
    if (argv[i][length] != '\0') {
        if (!shortOption) return false;
        value = argv[i] + length;
        return true;
    }
    value = i + 1 < argc ? argv[++i] : "";
    return true;
}

bool IsStandardStream(const std::string& path) { return path == StandardStream; }

std::string UnreadReason(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return "cannot be read";
    return std::filesystem::exists(path, error) ? "not a regular file" : "no such file";
}

namespace {

bool ReadStandardInput(std::string& text, size_t limit, std::string& reason) {
    text.clear();
    char chunk[64 * 1024];
    while (text.size() <= limit) {
        size_t wanted = std::min(sizeof chunk, limit + 1 - text.size());
        size_t got = std::fread(chunk, 1, wanted, stdin);
        text.append(chunk, got);
        if (got < wanted) break;
    }
    if (std::ferror(stdin)) {
        reason = std::string("standard input cannot be read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}   // namespace

bool ReadInput(const std::string& path, std::string& text, size_t limit, std::string& reason) {
    if (IsStandardStream(path)) return ReadStandardInput(text, limit, reason);
    if (ReadWholeFile(path, text, limit)) return true;
    reason = UnreadReason(path);
    return false;
}

bool WriteToStandardOutput(const std::string& text, std::string& reason) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    reason = errno != 0 ? std::strerror(errno) : "the write failed";
    return false;
}

int Answer(const std::string& text) {
    std::string reason;
    if (WriteToStandardOutput(text, reason)) return 0;
    return Failure("cannot write to standard output: " + reason);
}
