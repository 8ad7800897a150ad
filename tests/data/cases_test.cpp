// SPDX-License-Identifier: MIT
// The regression cases of tests/data/cases/: each file a whole case, picked up
// by its name ending in .case, so that adding a case is adding a file.
//
//   # what the case shows (lines before the first === are comments)
//   === list MAIN.ACT        the CSV lines that follow, imported as that file
//   === file in.csv          the lines that follow, as a file (lines end CR LF)
//   === run export --format hledger --date 2026-12-22 MAIN.ACT
//   === run import - - < in.csv > OUT.ACT    standard input from a file of the
//                            folder, standard output into one (then not compared)
//   === stdout               what it writes, line by line (CR LF read as LF)
//   === stderr
//   === exit 1               (0 when not given)
//
// A case may hold several runs, each followed by what it expects; stdout and
// stderr are compared only where the case gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "data_tool.h"

namespace {

struct Expectation {
    std::vector<std::string> Arguments;
    std::string Input, Output;   // the files of "< FILE" and "> FILE"
    bool CheckOut = false, CheckErr = false;
    std::string Out, Err;
    int Exit = 0;
};

struct Section {
    std::string Kind;    // list, file, run, stdout, stderr, exit
    std::string Value;   // what follows the kind on its line
    std::string Body;    // the lines after it, each ended with LF
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The words of a run line, "< FILE" and "> FILE" taken out.
Expectation RunLine(const std::string& text) {
    Expectation run;
    std::vector<std::string> words = Words(text);
    for (size_t i = 0; i < words.size(); ++i) {
        bool redirect = (words[i] == "<" || words[i] == ">") && i + 1 < words.size();
        if (!redirect) {
            run.Arguments.push_back(words[i]);
            continue;
        }
        (words[i] == "<" ? run.Input : run.Output) = words[i + 1];
        ++i;
    }
    return run;
}

std::vector<Section> Sections(const std::string& text) {
    std::vector<Section> sections;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== ", 0) == 0) {
            std::string rest = line.substr(4);
            size_t space = rest.find(' ');
            sections.push_back({rest.substr(0, space), space == std::string::npos ? "" : rest.substr(space + 1), ""});
        } else if (!sections.empty()) {
            sections.back().Body += line + "\n";
        }
    }
    return sections;
}

std::string WithCrLf(const std::string& body) {
    std::string text;
    for (char c : body) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

std::string WithoutCr(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    return plain;
}

void Check(const TempFolder& folder, const Expectation& expected) {
    if (expected.Arguments.empty()) return;
    std::string command;
    for (const std::string& word : expected.Arguments) command += " " + word;
    SCOPED_TRACE("kalvano-data" + command);
    ToolRun run = RunData(folder, expected.Arguments, expected.Input);
    EXPECT_EQ(run.Exit, expected.Exit) << run.Err;
    if (!expected.Output.empty()) folder.Write({expected.Output, run.Out});
    if (expected.CheckOut) {
        EXPECT_EQ(WithoutCr(run.Out), expected.Out);
    }
    if (expected.CheckErr) {
        EXPECT_EQ(run.Err, expected.Err);
    }
}

void RunCase(const std::string& text) {
    TempFolder folder;
    Expectation pending;
    for (const Section& section : Sections(text)) {
        if (section.Kind == "list") {
            folder.Write({".list.csv", WithCrLf(section.Body)});
            ToolRun run = RunData(folder, {"import", "--force", ".list.csv", section.Value});
            ASSERT_EQ(run.Exit, 0) << "the list " << section.Value << ": " << run.Err;
            std::filesystem::remove(folder.PathOf(".list.csv"));
        } else if (section.Kind == "file") {
            folder.Write({section.Value, WithCrLf(section.Body)});
        } else if (section.Kind == "run") {
            Check(folder, pending);
            pending = RunLine(section.Value);
        } else if (section.Kind == "stdout") {
            pending.CheckOut = true;
            pending.Out = section.Body;
        } else if (section.Kind == "stderr") {
            pending.CheckErr = true;
            pending.Err = section.Body;
        } else if (section.Kind == "exit") {
            pending.Exit = std::stoi(section.Value);
        } else {
            ADD_FAILURE() << "unknown section === " << section.Kind;
        }
    }
    Check(folder, pending);
}

TEST(RegressionCases, EveryCaseFileGivesWhatItExpects) {
    std::vector<std::filesystem::path> cases;
    for (const auto& entry : std::filesystem::directory_iterator(KALVANO_SOURCE_DIR "/tests/data/cases"))
        if (entry.path().extension() == ".case") cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty());
    for (const std::filesystem::path& path : cases) {
        SCOPED_TRACE(path.filename().string());
        RunCase(ReadSourceFile("tests/data/cases/" + path.filename().string()));
    }
}

}   // namespace
