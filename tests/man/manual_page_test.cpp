// SPDX-License-Identifier: MIT
// The manual pages as a reader sees them: rendered to text, every two words
// the source writes apart stay apart. The font macros that alternate (.BR,
// .IR ...) join their arguments, so a sentence written after one on its line
// runs into a single word; neither man --warnings nor lintian notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

// The page as plain text, each paragraph on one line: no line is broken, so
// no word is hyphenated.
std::string RenderedText(const fs::path& page) {
    TempFolder scratch;
    PipedRun run = RunPiped(scratch, {"-man", "-Tascii", "-P-cbou", "-rLL=5000n", "-rHY=0", page}, "",
                            "/usr/bin/groff", 60);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    return run.Stdout;
}

std::set<std::string> WordsOf(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

// A source line's text with the escapes the pages use resolved as the
// renderer shows them; an argument's quotes dropped on a macro line.
std::string ResolvedLine(const std::string& line, bool macro) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"' && macro) continue;
        if (c != '\\' || i + 1 == line.size()) {
            out += c;
            continue;
        }
        char escape = line[++i];
        if (escape == 'f') {   // a font change: \fB, \f(BI, \f[BI]
            if (i + 1 < line.size() && line[i + 1] == '(') i += 3;
            else if (i + 1 < line.size() && line[i + 1] == '[') i = line.find(']', i);
            else ++i;
            if (i == std::string::npos) break;
        } else if (escape == 'e') {
            out += '\\';
        } else if (escape != '&') {   // \- and the rest as the character itself
            out += escape;
        }
    }
    return out;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Two words written apart that, shown together, read as words run together: a
// word of two letters or more ending where another begins ("Jobsare"), or one
// that ends a clause before a word (").Jobs"). A single letter may take a font
// change inside a word (".BI \e x NN" for \xNN, ".IR file s").
bool ReadRunTogether(const std::string& before, const std::string& after) {
    auto letters = [](const std::string& word) { return std::count_if(word.begin(), word.end(), IsWordCharacter); };
    bool clauseEnd = std::string_view(".,;)!?").find(before.back()) != std::string_view::npos;
    if (clauseEnd) return std::isalpha(static_cast<unsigned char>(after.front())) != 0;
    return IsWordCharacter(before.back()) && IsWordCharacter(after.front()) && letters(before) >= 2 &&
           letters(after) >= 2;
}

// Each line of the source as the words written apart on it, comments and the
// macro names left out.
std::vector<std::vector<std::string>> SourceLines(const fs::path& page) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(page);
    for (std::string line; std::getline(in, line);) {
        bool macro = !line.empty() && (line[0] == '.' || line[0] == '\'');
        if (macro && line.rfind(".\\\"", 0) == 0) continue;
        std::istringstream words(ResolvedLine(line, macro));
        std::vector<std::string> written;
        for (std::string word; words >> word;) written.push_back(word);
        if (macro && !written.empty()) written.erase(written.begin());
        lines.push_back(written);
    }
    return lines;
}

// Every run of words written apart on one line that the rendered text shows as
// one word where two of them read run together (lp and (1) may meet as
// "lp(1)"), unless the page writes that word itself somewhere.
std::vector<std::string> WordsRunTogether(const fs::path& page) {
    std::set<std::string> rendered = WordsOf(RenderedText(page));
    std::vector<std::vector<std::string>> lines = SourceLines(page);
    std::set<std::string> written;
    for (const auto& line : lines) written.insert(line.begin(), line.end());
    std::vector<std::string> found;
    for (const auto& line : lines) {
        for (size_t first = 0; first < line.size(); ++first) {
            std::string joined = line[first], apart = line[first];
            bool lettersMeet = false;
            for (size_t last = first + 1; last < line.size(); ++last) {
                lettersMeet = lettersMeet || ReadRunTogether(line[last - 1], line[last]);
                joined += line[last];
                apart += " " + line[last];
                if (lettersMeet && rendered.count(joined) != 0 && written.count(joined) == 0)
                    found.push_back(apart + "  as  " + joined);
            }
        }
    }
    return found;
}

std::vector<fs::path> ManualPages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(fs::path(KALVANO_SOURCE_DIR) / "man"))
        if (entry.path().extension() == ".1") pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

TEST(ManualPages, RenderEveryWordApart) {
    std::vector<fs::path> pages = ManualPages();
    ASSERT_FALSE(pages.empty());
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.filename().string());
        std::vector<std::string> found = WordsRunTogether(page);
        std::string list;
        for (const std::string& words : found) list += "  " + words + "\n";
        EXPECT_TRUE(found.empty()) << list;
    }
}

// The check finds the fault it is for, and takes a page reference or a font
// change inside a word as they are meant.
TEST(ManualPages, CheckFindsWordsRunTogetherAfterAFontMacro) {
    std::vector<std::string> found =
        WordsRunTogether(fs::path(KALVANO_SOURCE_DIR) / "tests/fixtures/man/words-run-together.1");
    ASSERT_FALSE(found.empty());
    std::string list;
    for (const std::string& words : found) list += "  " + words + "\n";
    EXPECT_NE(list.find("  -p ). Jobs are sent in blocks;  as  -p).Jobsaresentinblocks;\n"), std::string::npos)
        << list;
    EXPECT_NE(list.find("  lp (1) and more.  as  lp(1)andmore.\n"), std::string::npos) << list;
    for (const char* meant : {"lp(1),", "NAME.ACT", "\\xNN", "files"})
        EXPECT_EQ(list.find(meant), std::string::npos) << meant << " is meant so:\n" << list;
}

}   // namespace
