// SPDX-License-Identifier: MIT
// What the commands of kalvano-data share in reading their arguments.
#pragma once
#include <string>

// The value of an option given as "--name value" or "--name=value"; i moves
// past the value. False when argv[i] is not that option.
bool OptionValue(int argc, char** argv, int& i, const char* name, std::string& value);

// A usage error said on standard error with the hint to --help: exit status 2.
int UsageError(const std::string& message);
// A failure said on standard error: exit status 1.
int Failure(const std::string& message);

// Writes the text to standard output; false when it cannot.
bool WriteToStandardOutput(const std::string& text);
