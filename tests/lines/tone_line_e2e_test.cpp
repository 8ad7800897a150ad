// SPDX-License-Identifier: MIT
// The tone line in the whole program: a balance call on the WAV and sound
// lines, a machine without the sound library, and lines that cannot work.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "lines/dialed_wav.h"
#include "lines/tone_line.h"
#include "phone/requests.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/phone_fixture.h"
#include "support/test_lists.h"

namespace {

// --- the whole program -----------------------------------------------------------

template <typename Record>
std::string Bytes(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A returning user with one fund account and the default settings (the
// service's number 1-800-555-0142, dialing speed 70, COM1).
std::vector<E2eFile> OneAccountFiles() {
    SetDefaultSettings();
    Today = {2026, 12, 21};
    ClearListTable(Lists.Accounts);
    ClearListTable(Lists.Stocks);
    AccountAt(Lists.Accounts, 1) = RequestAccount("012", "7305516", "1234");
    Assign(AccountAt(Lists.Accounts, 1).Description, "Capital Appreciation");
    std::string accounts, stocks;
    for (int slot = 1; slot <= TableSlots; ++slot) {
        accounts += Bytes(AccountAt(Lists.Accounts, slot));
        stocks += Bytes(StockAt(Lists.Stocks, slot));
    }
    return {{"kv53.cnf", Bytes(Settings)}, {"MAIN.ACT", accounts}, {"STOCKS.STK", stocks}, NamesFile()};
}

// Menu, account screen, call, balance of the account; row 2 shows each dial
// command as a modem would get it.
void CallForTheBalance(E2eSession& s) {
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("ATDT1-800-555-0142;", 2));
    s.Press("F3");
    ASSERT_TRUE(
        s.WaitForText("ATDT*2*012*7305516*"
                      "****"
                      "#;",
                      2));
}

void HangUpAndQuit(E2eSession& s) {
    s.Press("F9");
    ASSERT_TRUE(s.WaitForText("ATH0;", 2));
    s.Press("F10");
    ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(SoundDialerE2e, ABalanceCallWithoutAModemLeavesOneWavFilePerDial) {
    TempFolder tones;
    E2eSession s({.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "wav:" + tones.Path}}});
    ASSERT_NO_FATAL_FAILURE(CallForTheBalance(s));
    ASSERT_NO_FATAL_FAILURE(HangUpAndQuit(s));
    EXPECT_EQ(tones.Names(), (std::vector<std::string>{"dial-0001.wav", "dial-0002.wav"}));
    EXPECT_EQ(tones.Mode("dial-0002.wav"), 0600);
    if (!HaveDecoder()) GTEST_SKIP() << "multimon-ng is not installed";
    EXPECT_EQ(DecodedKeys(tones.PathOf("dial-0001.wav")), "18005550142");
    EXPECT_EQ(DecodedKeys(tones.PathOf("dial-0002.wav")), "*2*012*7305516*1234#");
    // The README's own check, with what it tells the user to install.
    EXPECT_EQ(KeysOfReadmeCheck(tones.PathOf("dial-0002.wav")), "*2*012*7305516*1234#");
}

TEST(SoundDialerE2e, ABalanceCallOnTheSoundOutputPlaysTheNumberThenTheRequest) {
    TempFolder sound;
    const std::string played = sound.PathOf("played.raw");
    sound.Write({"alsa.conf", "pcm.!default { type file slave.pcm { type null } file \"" + played +
                                  "\" format \"raw\" truncate false }\n"});
    E2eSession s({.Files = OneAccountFiles(),
                  .Environment = {{"KALVANO_COM1", "sound"}, {"ALSA_CONFIG_PATH", sound.PathOf("alsa.conf")}}});
    ASSERT_NO_FATAL_FAILURE(CallForTheBalance(s));
    if (!sound.Exists("played.raw")) {
        s.Kill(SIGTERM);
        s.WaitForExit();
        GTEST_SKIP() << "built without sound output";
    }
    const std::string expected = PlayedBytes({{"18005550142", 70}, {"*2*012*7305516*1234#", 70}}, SoundSampleRate);
    const long long size = static_cast<long long>(expected.size());
    ASSERT_TRUE(s.WaitUntil([&] { return sound.Size("played.raw") >= size; }, "both dials played"));
    ASSERT_NO_FATAL_FAILURE(HangUpAndQuit(s));
    std::string bytes = sound.Read("played.raw");
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected) << "the samples differ from the tones of the two dials";
    EXPECT_EQ(s.Output().find("ALSA"), std::string::npos) << "the sound library wrote on the screen";
}

// --- a machine without the sound library, and lines that cannot work --------------

// Names a library that is nowhere: the program runs as on a machine without ALSA's.
const std::pair<std::string, std::string> NoSoundLibrary = {"KALVANO_SOUND_LIBRARY", "libkalvano-no-sound.so.2"};

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The cause on standard error, after the terminal was given back.
void ExpectCauseAfterRestore(const E2eSession& s, const std::string& cause) {
    size_t restored = s.Output().rfind("\x1b[?1049l");
    size_t at = s.Output().find(cause);
    ASSERT_NE(at, std::string::npos) << "no \"" << cause << "\" in\n" << s.Output().substr(s.Output().size() / 2);
    EXPECT_NE(restored, std::string::npos);
    EXPECT_GT(at, restored) << "the cause follows the terminal's restore";
}

TEST(SoundDialerE2e, WithoutTheSoundLibraryTheModemTheWavFolderAndThePrinterWorkAndOnlySoundFails) {
    {   // the modem stand-in on COM1, then the documentation to the printer
        std::vector<E2eFile> files = OneAccountFiles();
        files.push_back({"kv53.doc", "The first line of the documentation.\r\nThe last.\r\n"});
        E2eSession s({.Files = files, .Environment = {NoSoundLibrary}});
        ASSERT_TRUE(ReachMainMenu(s));
        ASSERT_TRUE(EnterAccountScreen(s));
        s.Press("F1");
        EXPECT_TRUE(s.WaitForModem("ATDT1-800-555-0142;\r"));
        EXPECT_EQ(FileText("/proc/" + std::to_string(s.Pid) + "/maps").find("libasound"), std::string::npos)
            << "the sound library is loaded only by a sound line";
        s.Press("F9");
        s.Press("F10");
        ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
        s.Press("F6");
        ASSERT_TRUE(s.WaitForText("press ENTER to begin printing", 22));
        s.Type("\r");
        EXPECT_TRUE(s.WaitUntil([&] { return FileText(s.PrinterPath()).find("The last.") != std::string::npos; },
                                "the printed documentation"));
        ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
        EXPECT_EQ(s.Output().find("sound library"), std::string::npos) << "nothing said of sound";
    }
    {   // the WAV folder
        TempFolder tones;
        E2eSession s(
            {.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "wav:" + tones.Path}, NoSoundLibrary}});
        ASSERT_NO_FATAL_FAILURE(CallForTheBalance(s));
        ASSERT_NO_FATAL_FAILURE(HangUpAndQuit(s));
        EXPECT_EQ(tones.Names(), (std::vector<std::string>{"dial-0001.wav", "dial-0002.wav"}));
    }
}

TEST(SoundDialerE2e, ASoundLineThatCannotOpenSaysWhichDeviceAndWhyAtTheEnd) {
    TempFolder sound;
    sound.Write({"alsa.conf", "pcm.!default { type hw card 99 }\n"});
    const struct {
        const char* Name;
        std::pair<std::string, std::string> Variable;
        std::string Cause;
    } cases[] = {
        {"no sound library", NoSoundLibrary,
         "kalvano: COM1 is a sound line, but the sound library could not be loaded: libkalvano-no-sound.so.2"},
        {"no sound device",
         {"ALSA_CONFIG_PATH", sound.PathOf("alsa.conf")},
         "kalvano: COM1 is a sound line, but the sound device \"default\" cannot be opened: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        E2eSession s({.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "sound"}, c.Variable}});
        ASSERT_TRUE(ReachMainMenu(s));
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("Can't open comport"));
        s.Press("F10");
        ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(), 0);
        ExpectCauseAfterRestore(s, c.Cause);
    }
}

// A real ALSA configuration whose default device writes into a FIFO: one that
// nobody opens holds the device's open, one held open but never read stops
// taking samples once the pipe is full. Either way the line gives the device
// up within a few seconds, keys and signals are answered, and the end says why.
TEST(SoundDialerE2e, ASoundDeviceThatDoesNotAnswerIsGivenUpWithinSecondsAndNamedAtTheEnd) {
    TempFolder sound;
    const std::string fifo = sound.PathOf("device.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    sound.Write({"alsa.conf", "pcm.!default { type file slave { pcm { type null } } file \"" + fifo +
                                  "\" format \"raw\" }\n"});
    const std::pair<std::string, std::string> config = {"ALSA_CONFIG_PATH", sound.PathOf("alsa.conf")};
    {   // nobody opens the FIFO: the device does not open
        E2eSession s({.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "sound"}, config}});
        ASSERT_TRUE(ReachMainMenu(s));
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("Can't open comport", 24, 8));
        s.Press("F10");
        ASSERT_TRUE(s.WaitForText("Enter your selection", 24));
        s.Press("F10");
        EXPECT_EQ(s.WaitForExit(5), 0);
        ExpectCauseAfterRestore(s, "kalvano: COM1 is a sound line, but the sound device \"default\" did not open "
                                   "within 3 seconds");
    }
    {   // held open, never read: the samples stop going
        int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(held, 0);
        E2eSession s({.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "sound"}, config}});
        ASSERT_TRUE(ReachMainMenu(s));
        ASSERT_TRUE(EnterAccountScreen(s));
        s.Press("F1");
        ASSERT_TRUE(s.WaitForText("ATDT1-800-555-0142;", 2));
        // More tones than the pipe holds: a balance request after the call.
        for (int request = 0; request < 6 && s.Row(2).find("ERROR") == std::string::npos; ++request) {
            s.Press("F3");
            s.Settle(500);
        }
        ASSERT_TRUE(s.WaitForText("ERROR", 2, 8)) << s.Row(2);
        s.Press("F9");
        ASSERT_TRUE(s.WaitForText("ATH0;", 2, 4)) << "keys are answered";
        s.Kill(SIGTERM);
        EXPECT_EQ(s.WaitForExit(5), 128 + SIGTERM);
        ExpectCauseAfterRestore(s, "kalvano: COM1 is a sound line, but the sound device \"default\" stopped taking "
                                   "samples");
        close(held);
    }
}

TEST(SoundDialerE2e, AWavFileThatCannotBeWrittenShowsErrorOnRowTwoAndItsCauseAtTheEnd) {
    TempFolder place;
    const std::string tones = place.PathOf("tones");
    E2eSession s({.Files = OneAccountFiles(), .Environment = {{"KALVANO_COM1", "wav:" + tones}}});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    // The folder the line made is gone: it takes no file, whoever runs the test.
    ASSERT_EQ(rmdir(tones.c_str()), 0);
    s.Press("F1");
    ASSERT_TRUE(s.WaitForText("ERROR", 2)) << s.Row(2);
    EXPECT_EQ(s.Row(2).substr(0, 6), "ERROR ");
    ASSERT_NO_FATAL_FAILURE(HangUpAndQuit(s));
    ExpectCauseAfterRestore(s, "kalvano: COM1 writes WAV files, but " + tones +
                                   "/dial-0001.wav could not be written: No such file or directory");
}

}   // namespace
