// SPDX-License-Identifier: MIT
// The Debian package as a user gets it: its control fields, the files it
// holds, and the program it installs started from an empty folder. The
// package is made (and checked with lintian) by the test that sets up the
// kalvano_package fixture, in KALVANO_PACKAGE_FOLDER.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

std::string PackageFile() {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(KALVANO_PACKAGE_FOLDER, error)) {
        std::string name = entry.path().filename();
        if (name.rfind("kalvano_", 0) == 0 && entry.path().extension() == ".deb") found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u) << "packages in " << KALVANO_PACKAGE_FOLDER;
    return found.empty() ? "" : found.front();
}

std::string DpkgDeb(const std::vector<std::string>& arguments) {
    TempFolder scratch;
    PipedRun run = RunPiped(scratch, arguments, "", "/usr/bin/dpkg-deb", 60);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    return run.Stdout;
}

// The control fields, continuation lines joined to their field with "\n".
std::map<std::string, std::string> ControlFields(const std::string& package) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(DpkgDeb({"--field", package}));
    std::string line, name;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == ' ') {
            fields[name] += "\n" + line;
            continue;
        }
        size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        name = line.substr(0, colon);
        fields[name] = line.substr(colon + 2);
    }
    return fields;
}

// Path (as "./usr/...") -> permission text ("-rwxr-xr-x") of every entry.
std::map<std::string, std::string> Contents(const std::string& package) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(DpkgDeb({"--contents", package}));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string mode, owner, size, date, time, path;
        words >> mode >> owner >> size >> date >> time >> path;
        entries[path] = mode + " " + owner;
    }
    return entries;
}

// The manual pages of the repository: one per program the package installs.
std::vector<std::string> ManualPages() {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(fs::path(KALVANO_SOURCE_DIR) / "man"))
        if (entry.path().extension() == ".1") pages.push_back(entry.path().stem());
    return pages;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Package, ControlFieldsNameTheMaintainerDescribeTheProgramAndListTheLibrariesItLinks) {
    std::string package = PackageFile();
    ASSERT_FALSE(package.empty());
    auto fields = ControlFields(package);
    struct Case {
        const char* Field;
        std::string Holds;
    } const cases[] = {
        {"Package", "kalvano"},
        {"Version", std::string(KALVANO_VERSION) + "-"},
        {"Architecture", "amd64"},
        {"Maintainer", "The KALVANO developers <"},
        {"Description", "touch-tone"},
        {"Description", "\n Marendo's touch-tone telephone service"},
        // Every line kind that can stand at a port, the SIP line too.
        {"Description", "sound card"},
        {"Description", "WAV files"},
        {"Description", "SIP"},
        // Versioned by dpkg-shlibdeps from the binary's own symbols.
        {"Depends", "libc6 (>= "},
        {"Depends", "libncursesw6"},
        // The sound library is loaded only when a sound line opens.
        {"Recommends", "libasound2"},
        {"Recommends", "cups-client"},
        // Only the SIP line runs baresip.
        {"Suggests", "baresip-core"},
        {"Section", "comm"},
    };
    for (const auto& c : cases)
        EXPECT_NE(fields[c.Field].find(c.Holds), std::string::npos)
            << c.Field << ": " << fields[c.Field] << "\nshould hold: " << c.Holds;
    EXPECT_EQ(fields["Depends"].find("libasound"), std::string::npos)
        << "a machine without sound runs every other line: " << fields["Depends"];
}

TEST(Package, HoldsEachProgramWithItsManualTheSampleFilesAndTheCopyright) {
    std::string package = PackageFile();
    ASSERT_FALSE(package.empty());
    auto entries = Contents(package);
    std::map<std::string, std::string> expected = {
        {"./usr/share/kalvano/kv53.nms", "-rw-r--r-- root/root"},
        {"./usr/share/kalvano/kv53.doc", "-rw-r--r-- root/root"},
        {"./usr/share/doc/kalvano/copyright", "-rw-r--r-- root/root"},
        {"./usr/share/doc/kalvano/changelog.Debian.gz", "-rw-r--r-- root/root"},
        {"./usr/share/doc/kalvano/README.md", "-rw-r--r-- root/root"},
    };
    for (const std::string& program : ManualPages()) {
        expected["./usr/bin/" + program] = "-rwxr-xr-x root/root";
        expected["./usr/share/man/man1/" + program + ".1.gz"] = "-rw-r--r-- root/root";
    }
    for (const auto& [path, mode] : expected) {
        ASSERT_TRUE(entries.count(path)) << path << " is not in the package";
        EXPECT_EQ(entries[path], mode) << path;
    }
    for (const auto& [path, mode] : entries) {
        EXPECT_TRUE(path.rfind("./usr/", 0) == 0 || path == "./") << path;
        if (mode[0] == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x root/root") << path;
        }
    }
}

// The copyright file is made from LICENSE: its copyright line and every line
// of its terms (indented by one blank, an empty line as " .").
TEST(Package, CopyrightFileCarriesTheLicenceOfTheLicenseFile) {
    std::string package = PackageFile();
    ASSERT_FALSE(package.empty());
    TempFolder root;
    DpkgDeb({"--extract", package, root.Path});
    std::string copyright = ReadFile(fs::path(root.Path) / "usr/share/doc/kalvano/copyright");
    ASSERT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("\nCopyright: 2026 The KALVANO developers\n"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos) << copyright;
    std::istringstream licence(ReadSourceFile("LICENSE"));
    std::string line;
    bool inTerms = false;
    int terms = 0;
    while (std::getline(licence, line)) {
        if (line.rfind("Copyright (c) ", 0) == 0) {
            inTerms = true;
            continue;
        }
        if (!inTerms || line.empty()) continue;
        EXPECT_NE(copyright.find("\n " + line + "\n"), std::string::npos) << line;
        ++terms;
    }
    EXPECT_GT(terms, 10);
}

// A user who installed the package: the program needs nothing of the build
// tree. From an empty folder it makes its settings and stops for want of the
// fund names; with the sample files of share/kalvano copied in it runs.
TEST(Package, InstalledProgramStartsFromAnEmptyFolderAndRunsWithTheSampleFiles) {
    std::string package = PackageFile();
    ASSERT_FALSE(package.empty());
    TempFolder root;
    DpkgDeb({"--extract", package, root.Path});
    const std::string program = root.PathOf("usr/bin/kalvano");
    const fs::path samples = fs::path(root.Path) / "usr/share/kalvano";

    TempFolder folder;
    PipedRun version = RunPiped(folder, {"--version"}, "", program);
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Stdout, std::string("kalvano ") + KALVANO_VERSION + "\n");
    EXPECT_TRUE(folder.Names().empty());

    for (const char* name : {"kv53.nms", "kv53.doc"}) {
        EXPECT_EQ(ReadFile(samples / name), ReadSourceFile(std::string("data/") + name)) << name;
    }
    // The installed program finds the installed samples: the empty folder gets
    // only the files the user agrees to create.
    E2eSession s({.Folder = &folder, .Program = program});
    ASSERT_TRUE(AnswerFirstStartQuestions(s, {"y", "y", "y"}));
    ASSERT_TRUE(s.WaitForText("K A L V A N O", 4));
    EXPECT_TRUE(s.ScreenHas("KALVANO is free software under the MIT License."));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F4");
    ASSERT_TRUE(s.WaitForText("Marendo Capital Appreciation Fund"));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MAIN.ACT", "STOCKS.STK", "kv53.cnf"}));
}

}   // namespace
