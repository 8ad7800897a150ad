// SPDX-License-Identifier: MIT
// What the commands of kalvano-data share in reading their arguments, their
// input and writing their output.
#pragma once
#include <cstddef>
#include <string>

// The value of an option given as "--name value" or "--name=value" (a short
// option "-n" also as "-nvalue"); i moves past the value. False when argv[i]
// is not that option.
bool OptionValue(int argc, char** argv, int& i, const char* name, std::string& value);

// A usage error said on standard error with the hint to --help: exit status 2.
int UsageError(const std::string& message);
// A failure said on standard error: exit status 1.
int Failure(const std::string& message);

// The name a command line gives standard input or output.
constexpr char StandardStream[] = "-";
bool IsStandardStream(const std::string& path);

// Why a file could not be read whole: "no such file", "not a regular file"
// (a folder, a device, a FIFO) or "cannot be read".
std::string UnreadReason(const std::string& path);

// A FILE of the command line read whole: standard input for "-", else the
// file. At most limit + 1 bytes are read: more say that it is larger than the
// caller takes. False, with the reason, when it cannot be read.
bool ReadInput(const std::string& path, std::string& text, size_t limit, std::string& reason);

// Writes the text to standard output; false, with the system's reason, when
// it cannot.
bool WriteToStandardOutput(const std::string& text, std::string& reason);
// The text on standard output as a command's answer: 0, or 1 with the reason
// said when it cannot be written (a full disk, a closed pipe).
int Answer(const std::string& text);
