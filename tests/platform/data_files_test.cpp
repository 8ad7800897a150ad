// SPDX-License-Identifier: MIT
// The program's own text files: where they are found, and their text as code
// page 437 whether a DOS editor or a Linux one wrote it.
#include "platform/data_files.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/screen_test.h"

namespace {

// Converts UTF-8 to code page 437 in isolation first, then looks up and reads data files that rely
// on the conversion. The conversion is tried on whole texts, on sequences shifted through long
// ASCII runs, and on a round trip through the glyph table. The file tests run in a work folder
// with HOME pointed at a folder of their own, so the lookup order can be checked by placing files
// one after another. The last test joins both halves: it finds a file, opens it and reads its
// lines converted and cut to length.
TEST(Utf8ToCp437Test, Utf8LettersBecomeTheirCodePage437BytesAndOtherBytesStayAsTheyAre) {
    const struct {
        const char* Name;
        std::string Text;
        std::string Cp437;
    } cases[] = {
        {"ASCII", "Marendo Growth Fund", "Marendo Growth Fund"},
        {"accented letters",
         "Caf\xC3\xA9 M\xC3\xBCnchen Stra\xC3\x9F"
         "e",
         "Caf\x82 M\x81nchen Stra\xE1"
         "e"},
        {"signs and fractions", "\xC2\xA3 \xC2\xA5 \xC2\xBD \xC2\xBC \xC2\xB0", "\x9C \x9D \xAB \xAC \xF8"},
        {"box drawing and shades", "\xE2\x95\x94\xE2\x95\x90\xE2\x94\x80\xE2\x96\x91\xE2\x96\x88",
         "\xC9\xCD\xC4\xB0\xDB"},
        {"Greek and mathematics", "\xCE\xB1\xC3\x9F\xCF\x80 \xE2\x88\x9A\xE2\x89\xA4", "\xE0\xE1\xE3 \xFB\xF3"},
        {"a letter code page 437 lacks", "5 \xE2\x82\xAC, \xC5\x91, \xF0\x9F\x98\x80!", "5 ?, ?, ?!"},
        {"a byte order mark is dropped",
         "\xEF\xBB\xBF"
         "Funds",
         "Funds"},
        {"code page 437 text from DOS",
         "Caf\x82 \x81"
         "ber \x9C 5 \xAB \xFF",
         "Caf\x82 \x81"
         "ber \x9C 5 \xAB \xFF"},
        {"a lead byte cut short at the end", "ab\xC3", "ab\xC3"},
        {"three-byte sequence cut short", "\xE2\x94", "\xE2\x94"},
        {"a lead byte before ASCII",
         "\xC3"
         "A",
         "\xC3"
         "A"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"beyond Unicode", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"both in one line", "\x82t\xC3\xA9", "\x82t\x82"},
        {"control characters kept", "a\tb\x01", "a\tb\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf8ToCp437(c.Text), c.Cp437);
    }
}

// Letters that differ from place to place, so that a run copied to the
// wrong place shows.
std::string Letters(size_t length, char first) {
    std::string letters;
    // The letters wrap after 26: a length of 28 from 'a' gives a to z and then "ab".
    for (size_t i = 0; i < length; ++i) letters += static_cast<char>(first + i % 26);
    return letters;
}

// Long runs of ASCII are taken a word at a time: a sequence converts the same
// at every place in a word, and so do the runs after it, shifted or not.
TEST(Utf8ToCp437Test, ASequenceConvertsTheSameWhereverItFallsAmidLongRunsOfAscii) {
    // No offset in a text can equal npos, so it can share a field with real offsets, 0 included.
    constexpr size_t Accepted = std::string::npos;
    const struct {
        const char* Name;
        std::string Utf8;
        std::string Kept;   // taken as it comes
        size_t RefusedAt;   // refused: where, from the sequence; or Accepted
    } cases[] = {
        {"a two-byte letter", "\xC3\xA9", "\x82", Accepted},
        {"a three-byte glyph", "\xE2\x95\x90", "\xCD", Accepted},
        {"a blank and a tilde", " ~", " ~", Accepted},
        {"a letter the code page lacks", "\xC5\x91", "?", 0},
        {"a byte order mark", "\xEF\xBB\xBF", "", 0},
        {"a byte from DOS", "\x82", "\x82", 0},
        {"a lead byte before ASCII", "\xC3", "\xC3", 0},
        {"a control byte", "\x1F", "\x1F", 0},
        {"DEL", "\x7F", "\x7F", 0},
        {"a letter then a control byte", "\xC3\xA9\t", "\x82\t", 2},
    };
    for (const auto& c : cases) {
        // Offsets 0 to 17 put the sequence at each place of an eight-byte word at least twice. The
        // run between the two copies grows along with the offset.
        for (size_t at = 0; at <= 17; ++at) {
            SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(at));
            std::string before = Letters(at, 'a');
            std::string between = Letters(at + 3, 'A');
            std::string after = Letters(19, 'a');
            std::string text = before + c.Utf8 + between + c.Utf8 + after;
            // This call refuses nothing: even the cases marked as refused below must give their
            // converted text here.
            EXPECT_EQ(Utf8ToCp437(text), before + c.Kept + between + c.Kept + after);

            // A buffer as long as the input is enough, since no sequence in the table converts to
            // more bytes than it had.
            std::string out(text.size(), '.');
            size_t length = 0;
            Utf8Fault fault;
            // Refuse mode is stricter than the call above: it also turns down control bytes, DEL,
            // a byte order mark and letters the code page lacks.
            bool accepted = ConvertUtf8ToCp437(text, out.data(), length, Utf8Faults::Refuse, fault);
            EXPECT_EQ(accepted, c.RefusedAt == Accepted);
            // The fault's place is counted from the start of the whole text. For the letter
            // followed by a tab, with 5 letters before it, the fault is at 5 + 2 = 7, because the
            // letter itself is accepted. The second copy is never reached.
            if (accepted)
                EXPECT_EQ(out.substr(0, length), before + c.Kept + between + c.Kept + after);
            else
                EXPECT_EQ(fault.At, at + c.RefusedAt);
        }
    }
}

TEST(Utf8ToCp437Test, EveryGlyphOfTheCodePageWrittenAsUtf8ComesBackAsItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        // Four bytes hold the longest UTF-8 sequence. There is no terminating NUL, so the length
        // goes along with every use.
        char utf8[4];
        int length = EncodeUtf8(Cp437ToUnicode[byte], utf8);
        char32_t decoded = 0;
        EXPECT_EQ(DecodeUtf8(std::string_view(utf8, static_cast<size_t>(length)), decoded), length) << byte;
        EXPECT_EQ(decoded, Cp437ToUnicode[byte]) << byte;
        // A glyph of one byte is plain ASCII and has no sequence to turn back. For the longer ones
        // this also shows that no two bytes share a glyph, since only one of them could come back
        // as itself.
        if (length > 1) {
            EXPECT_EQ(Utf8ToCp437(std::string(utf8, static_cast<size_t>(length))), std::string(1, char(byte))) << byte;
        }
    }
}

// Gives each test an empty home folder and an empty current folder, side by side under Directory,
// so that a file found in one cannot be mistaken for a file in the other.
class DataFilesTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* home = getenv("HOME");
        // getenv gives null when HOME is not set, and a std::string must not be built from null.
        // The value is copied because the setenv below may make the pointer invalid.
        OldHome = home != nullptr ? home : "";
        mkdir("home", 0700);
        // The path is absolute because the current folder changes to "work" just below.
        setenv("HOME", (Directory + "/home").c_str(), 1);
        mkdir("work", 0700);
        ASSERT_EQ(chdir("work"), 0);
    }
    void TearDown() override {
        setenv("HOME", OldHome.c_str(), 1);
        TempDirTest::TearDown();
    }
    // Makes the folder (and those above it) under the test's own folder and puts the file in it.
    void Place(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::string path = Directory;
        // Each pass makes one more level: "data/kalvano" gives "data", then "data/kalvano", and
        // the failed search for another slash ends the loop. Searching from at + 1 steps over the
        // slash just found. The result of mkdir is ignored, so folders already there are used
        // again.
        for (size_t at = 0; at != std::string::npos;) {
            size_t next = folder.find('/', at + 1);
            path = Directory + "/" + folder.substr(0, next);
            mkdir(path.c_str(), 0700);
            at = next;
        }
        WriteFileBytes(path + "/" + name, bytes);
    }
    std::string OldHome;
};

TEST_F(DataFilesTest, TheCurrentFolderComesFirstThenTheUsersDataFolder) {
    setenv("XDG_DATA_HOME", (Directory + "/data").c_str(), 1);
    EXPECT_EQ(FindDataFile("kv53.nms"), "kv53.nms") << "nowhere: the name itself";

    Place("home/.local/share/kalvano", "kv53.nms", "home default");
    EXPECT_EQ(FindDataFile("kv53.nms"), "kv53.nms") << "XDG_DATA_HOME set: ~/.local/share is not looked at";

    Place("data/kalvano", "KV53.NMS", "user");
    // The path comes back with the spelling on disk, not the one asked for, so that it can be
    // opened as it stands.
    EXPECT_EQ(FindDataFile("kv53.nms"), Directory + "/data/kalvano/KV53.NMS") << "found whatever its case";

    WriteFileBytes("kv53.nms", "here");
    // The file in the current folder now wins over the one in the data folder, which is still
    // there.
    EXPECT_EQ(FindDataFile("kv53.nms"), "kv53.nms");
    EXPECT_EQ(FindDataFile("kv53.doc"), "kv53.doc");
}

TEST_F(DataFilesTest, WithoutAnAbsoluteXdgDataHomeTheUsersFolderIsUnderHome) {
    Place("home/.local/share/kalvano", "kv53.doc", "doc");
    // An empty value and a relative path both count as no setting, just like the unset variable
    // tried after the loop.
    for (const char* dataHome : {"", "relative/data"}) {
        SCOPED_TRACE(dataHome);
        setenv("XDG_DATA_HOME", dataHome, 1);
        EXPECT_EQ(FindDataFile("kv53.doc"), Directory + "/home/.local/share/kalvano/kv53.doc");
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FindDataFile("kv53.doc"), Directory + "/home/.local/share/kalvano/kv53.doc");
}

TEST_F(DataFilesTest, TheInstalledFolderStandsBesideTheProgramAndComesBeforeTheUsers) {
    setenv("XDG_DATA_HOME", (Directory + "/data").c_str(), 1);
    char program[4096];
    // readlink writes no terminating NUL and returns -1 on failure, so the length is checked
    // before it is used to build the string.
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(length, 0);
    std::string folder(program, static_cast<size_t>(length));
    folder.resize(folder.rfind('/'));
    std::vector<std::string> folders = DataFolders();
    ASSERT_EQ(folders.size(), 2u);
    // The ".." stays in the path as it is; the folder is not reduced to its shortest form.
    EXPECT_EQ(folders[0], folder + "/../share/kalvano");
    EXPECT_EQ(folders[1], Directory + "/data/kalvano");
}

TEST_F(DataFilesTest, LinesAreCodePage437AndCutAfterTheirLetterNotTheirBytes) {
    std::string eAcute = "\xC3\xA9";
    std::string boxes = "\xE2\x95\x90";
    std::string longUtf8;
    for (int i = 0; i < 50; ++i) longUtf8 += eAcute;
    std::string longBoxes;
    for (int i = 0; i < 50; ++i) longBoxes += boxes;
    // The lines end in LF, CR LF and a lone CR, and one of them already holds a DOS byte. In the
    // last two lines the accented letter is the 47th and the 46th character: the first is cut off,
    // the second is kept whole.
    WriteFileBytes("kv53.nms", "Caf" + eAcute + "\n" + longUtf8 + "\r\n" + longBoxes + "\rCaf\x82 DOS\r\n" +
                                   std::string(46, 'a') + eAcute + "b\n" + std::string(45, 'a') + eAcute + "b\n");
    DosFile file;
    ASSERT_EQ(OpenTextFile(file, FindDataFile("kv53.nms"), ReportFailure), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!TextAtEnd(file)) {
        // The limit of 46 counts converted characters. Fifty accented letters take 100 bytes in
        // the file and still give 46 letters; a limit on the file's bytes would leave 23.
        ASSERT_EQ(ReadDataLine(file, line, 46, ReportFailure), 0);
        lines.push_back(line);
    }
    CloseFile(file, ReportFailure);
    std::vector<std::string> expected = {
        "Caf\x82",     std::string(46, '\x82'), std::string(46, '\xCD'),
        "Caf\x82 DOS", std::string(46, 'a'),    std::string(45, 'a') + "\x82",
    };
    EXPECT_EQ(lines, expected);
}

}   // namespace
