// SPDX-License-Identifier: MIT
// The tone line through the port: the command reader, the synthesis of the
// keys, the WAV files and the sound device.
#include "lines/tone_line.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lines/dialed_wav.h"
#include "lines/port_line.h"
#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "support/phone_fixture.h"
#include "support/screen_test.h"
#include "support/test_lists.h"

namespace {

// --- the command reader ----------------------------------------------------

struct ReaderCase {
    const char* Name;
    std::string Bytes;
    std::vector<DialTones> Dials;   // what plays, in order
    int ToneAfter;                  // S11 when all is read
};

// The reader keeps its state between bytes, so one reader can be fed several commands in a row.
// Each true from ReadCommandByte marks a finished dial command, and its tones are collected; other
// commands, such as ATH0, add no entry.
std::vector<DialTones> ReadAll(CommandReader& reader, const std::string& bytes) {
    std::vector<DialTones> dials;
    for (char c : bytes) {
        DialTones tones;
        if (ReadCommandByte(reader, static_cast<uint8_t>(c), tones)) dials.push_back(tones);
    }
    return dials;
}

// The expected keys show which characters sound: digits, *, #, the letters A to D in either case,
// and the comma as a pause. The tone length in force when a dial ends goes with that dial, so
// S11=100 ahead of DT5 gives 100. Values below 50 or above 255 leave the length as it was.
TEST(CommandReader, KeepsS11AndPlaysTheSoundingKeysOfEachDialCommand) {
    // With "ATH0;" straight behind it, the dial must still end after its last 3. A is itself a key
    // that sounds, so a reader that ran on would add an A and a 0 to the 31 keys expected here.
    const std::string cutExchange = "ATDT*4*012*7305516333*123456.789*123";   // 36 bytes, no ";" nor CR
    const std::string cutBeforeCr = "ATDT*4*012*7305516333*1234567*1234#;";   // 36 bytes, no CR
    const ReaderCase cases[] = {
        {"init with S11", "ATM1 S11=95;\r", {}, 95},
        {"empty init", "AT S11=50;\r", {}, 50},
        {"init without S11", "ATM1;\r", {}, DefaultToneMilliseconds},
        {"S11 too short", "ATM1 S11=49;\r", {}, DefaultToneMilliseconds},
        {"S11 too long", "ATM1 S11=256;\r", {}, DefaultToneMilliseconds},
        {"S11 longest", "ATM1 S11=255;\r", {}, 255},
        {"other registers", "ATS7=30 S8=4 &D2 X4;\r", {}, DefaultToneMilliseconds},
        {"hang up", "ATH0;\r", {}, DefaultToneMilliseconds},
        {"tone dial", "ATDT*2*012*7305516*1234#;\r", {{"*2*012*7305516*1234#", 70}}, 70},
        {"pulse dial", "ATDP (800) 555-0199;\r", {{"8005550199", 70}}, 70},
        {"commas pause", "ATDT9,,555 0199;\r", {{"9,,5550199", 70}}, 70},
        {"letters A to D", "ATDTABCD abcd EFGH;\r", {{"ABCDABCD", 70}}, 70},
        {"modifiers and punctuation", "ATDTW1!@/.2+T3P;\r", {{"123", 70}}, 70},
        {"lower case", "atdt12;\r", {{"12", 70}}, 70},
        {"nothing to play", "ATDT -();\r", {{"", 70}}, 70},
        {"S11 before the dial", "ATS11=100DT5;\r", {{"5", 100}}, 100},
        {"S11 kept for later dials", "ATM1 S11=60;\rATDT1;\rATDT2;\r", {{"1", 60}, {"2", 60}}, 60},
        {"noise before AT", "\n+OK\nxAATDT7;\r", {{"7", 70}}, 70},
        {"cut without ; or CR", cutExchange + "ATH0;\r", {{"*4*012*7305516333*123456789*123", 70}}, 70},
        {"cut before CR", cutBeforeCr + "ATDT*88#;\r", {{"*4*012*7305516333*1234567*1234#", 70}, {"*88#", 70}}, 70},
    };
    for (const ReaderCase& c : cases) {
        CommandReader reader;
        // Without a fresh reader for each case, an S11 value from one case would become the
        // starting length of the next.
        ResetCommandReader(reader);
        std::vector<DialTones> dials = ReadAll(reader, c.Bytes);
        // This one is an assertion because the loop below indexes c.Dials by the position in
        // dials; with more dials than expected it would read past the end.
        ASSERT_EQ(dials.size(), c.Dials.size()) << c.Name;
        for (size_t i = 0; i < dials.size(); ++i) {
            EXPECT_EQ(dials[i].Keys, c.Dials[i].Keys) << c.Name;
            EXPECT_EQ(dials[i].ToneMilliseconds, c.Dials[i].ToneMilliseconds) << c.Name;
        }
        EXPECT_EQ(reader.ToneMilliseconds, c.ToneAfter) << c.Name;
        // Bytes left in the line would be put before the next command and spoil it.
        EXPECT_TRUE(reader.Line.empty()) << c.Name << ": a line left half read";
    }
}

// --- samples -----------------------------------------------------------------

TEST(Synthesis, EachKeyIsItsPairAtEqualLevelFadedInAndOut) {
    const int rate = WavSampleRate;
    // Tone and gap are 100 ms each, so at 22050 samples a second 4410 samples come back, the first
    // 2205 of them the tone.
    std::vector<int16_t> samples = SynthesizeTones({"5", 100}, rate);
    ASSERT_EQ(samples.size(), 2u * rate / 10);   // tone and gap
    // The two frequencies of 5 (770 and 1336 Hz) at the same strength, nothing else.
    auto strength = [&](double hertz) {
        // Correlates the tone with a cosine and a sine of the frequency and takes the length of
        // the two sums, so the phase of the tone does not matter. Only the first half is used, as
        // the second is the gap. Over 100 ms frequencies are told apart at about 10 Hz, and the
        // nearest wrong one, 697, lies 73 Hz from 770.
        double re = 0, im = 0;
        for (size_t i = 0; i < samples.size() / 2; ++i) {
            re += samples[i] * std::cos(2 * M_PI * hertz * i / rate);
            im += samples[i] * std::sin(2 * M_PI * hertz * i / rate);
        }
        return std::hypot(re, im);
    };
    double low = strength(770), high = strength(1336);
    EXPECT_NEAR(low / high, 1.0, 0.02);
    for (double other : {697.0, 852.0, 941.0, 1209.0, 1477.0, 1633.0}) EXPECT_LT(strength(other), low / 20) << other;
    // A click-free start and end: the first and last samples of the tone are near silence.
    const size_t tone = samples.size() / 2;
    for (size_t i : {size_t{0}, size_t{1}, tone - 2, tone - 1}) EXPECT_LT(std::abs(samples[i]), 200) << i;
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The bounds on the peak ask for a loud tone that still stays below the largest 16-bit sample,
    // so the sum of the two frequencies is not clipped.
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32767);
}

TEST(Synthesis, ACommaIsTwoSecondsOfSilence) {
    // Two seconds at 8000 samples a second are 16000 zeros. The 70 ms tone length plays no part,
    // and no gap is added after the pause, or the vector would be longer.
    std::vector<int16_t> samples = SynthesizeTones({",", 70}, 8000);
    EXPECT_EQ(samples, std::vector<int16_t>(16000, 0));
}

// --- through the port: WAV files --------------------------------------------

// COM1 is the dialer writing WAV files into a folder of the test; the
// headless screen and default settings as the program has them.
class WavDialer : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetHeadlessScreen();
        Folder = Directory + "/tones";
        StartPhoneLink("wav:" + Folder, Directory);
    }
    void TearDown() override {
        ClosePort();
        ReleasePortLine();
        ForgetComPorts();
        TempDirTest::TearDown();
    }
    std::string File(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "/dial-%04d.wav", number);
        return Folder + name;
    }
    int FileCount() {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) count += entry.is_regular_file();
        return count;
    }
    std::string Folder;
};

TEST_F(WavDialer, OpensAsAPortAndWritesOneFileForEachDialCommandOnly) {
    StartModem();
    EXPECT_TRUE(SerialPort().Open);
    EXPECT_EQ(Row(2), "ATM1 S11=70;");
    EXPECT_EQ(ScreenRowText(1).find("Can't open comport"), std::string::npos);
    DialService();
    SendRequest(ServiceRequest::PurchaseInfo);
    HangUp();
    EXPECT_EQ(FileCount(), 2);
    EXPECT_EQ(std::filesystem::status(File(1)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Entering a telephone screen again opens the port again: numbering goes on.
    StartModem();
    SendRequest(ServiceRequest::DividendInfo);
    EXPECT_EQ(FileCount(), 3);
    EXPECT_TRUE(std::filesystem::exists(File(3)));
}

TEST_F(WavDialer, AFolderThatCannotBeMadeMeansNoPort) {
    WriteFileBytes(Directory + "/plain", "x");
    setenv("KALVANO_COM1", ("wav:" + Directory + "/plain/tones").c_str(), 1);
    StartModem();
    EXPECT_FALSE(SerialPort().Open);
    EXPECT_NE(ScreenRowText(1).find("Can't open comport"), std::string::npos);
}

TEST_F(WavDialer, ToneAndGapLengthsFollowS11) {
    // 50 and 255 are the two ends of the range the command reader accepts. The port is opened
    // again for each, so the first speed is in file 1 and the second in file 2.
    for (int speed : {50, 255}) {
        Settings.DialSpeed = static_cast<uint8_t>(speed);
        StartModem();
        SendDialCommand("*22#");
    }
    for (int file : {1, 2}) {
        const int speed = file == 1 ? 50 : 255;
        Wav wav = ReadWav(File(file));
        ASSERT_EQ(wav.Rate, WavSampleRate);
        std::vector<SoundRun> runs = SoundRuns(wav);
        // The four keys include the same digit twice, so four runs also prove that the gap keeps
        // equal neighbours apart.
        ASSERT_EQ(runs.size(), 4u) << speed;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(Milliseconds(runs[i].Length, wav.Rate), speed, 1.0) << speed << " tone " << i;
            // The last gap has no next tone to end it and is measured to the end of the file, so a
            // file must close with a full gap too. The tolerance of 1 ms leaves room for faded
            // edges that round to zero.
            size_t end = i + 1 < runs.size() ? runs[i + 1].Start : wav.Samples.size();
            EXPECT_NEAR(Milliseconds(end - runs[i].Start - runs[i].Length, wav.Rate), speed, 1.0)
                << speed << " gap after tone " << i;
        }
    }
}

struct DecodeCase {
    const char* Name;
    // A plain function pointer takes only lambdas without captures, so the requests read the
    // global Settings, which the test fills before it calls them.
    void (*Send)();
    std::string Keys;   // what the modem would have sent as tones
};

TEST_F(WavDialer, TheRequestsDecodeToExactlyTheKeysAModemWouldSend) {
    if (!HaveDecoder()) GTEST_SKIP() << "multimon-ng is not installed";
    const DecodeCase cases[] = {
        {"number", [] { DialService(); }, "18005550199"},
        {"fund balance",
         [] { SendRequestAbout(ServiceRequest::FundBalance, RequestAccount("012", "7305516", "1234")); },
         "*2*012*7305516*1234#"},
        {"USA balance", [] { SendRequestAbout(ServiceRequest::UsaBalance, RequestAccount("USA", "X57-680", "9090")); },
         "*3*957680*9090#"},
        {"quote login", [] { SendRequest(ServiceRequest::QuoteLogin); }, "*40*5551234*4321#"},
        {"stock quote", [] { SendRequestAbout(ServiceRequest::Quote, RequestItem(0, "IBM")); }, "432261#"},
        {"option quote", [] { SendRequestAbout(ServiceRequest::Quote, RequestItem(1, "IBM")); }, "*41*432261#"},
        {"exchange", [] { SendDialCommand("*4*012*7305516*00*1234#"); }, "*4*012*7305516*00*1234#"},
        {"other fund", [] { SendDialCommand("*315*6*#"); }, "*315*6*#"},
        {"exchange without CR", [] { SendDialCommand("*4*012*7305516333*1234567*1234#"); },
         "*4*012*7305516333*1234567*1234#"},
        {"longest exchange, cut", [] { SendDialCommand("*4*012*7305516333*123456.789*1234#"); },
         "*4*012*7305516333*123456.789*123"},
        {"cancel", [] { SendDialCommand("*88#"); }, "*88#"},
        {"final", [] { SendDialCommand("0#"); }, "0#"},
    };
    Assign(Settings.PhoneNumber, "1 (800) 555-0199");
    Assign(Settings.QuoteAccountNumber, "555-1234");
    Assign(Settings.QuoteSecurityCode, "4321");
    for (int speed : {DefaultToneMilliseconds, 50}) {
        Settings.DialSpeed = static_cast<uint8_t>(speed);
        std::filesystem::remove_all(Folder);
        StartModem();
        for (const DecodeCase& c : cases) c.Send();
        HangUp();
        ASSERT_EQ(FileCount(), static_cast<int>(std::size(cases)));
        int file = 1;
        for (const DecodeCase& c : cases) {
            std::string keys = c.Keys;
            std::erase(keys, '.');   // a decimal point has no key
            EXPECT_EQ(DecodedKeys(File(file++)), keys) << c.Name << " at S11=" << speed;
        }
    }
}

// --- through the port: the sound device ----------------------------------------

// ALSA is pointed at a configuration of the test's own: the default device a
// file beside it, or a card that is not there.
class SoundDialer : public WavDialer {
protected:
    void SetUp() override {
        WavDialer::SetUp();
        setenv("KALVANO_COM1", "sound", 1);
        // The value is copied, as the pointer from getenv may not outlast a later setenv. An empty
        // string stands for a variable that was not set, and TearDown then unsets it.
        OldAlsaConfig = getenv("ALSA_CONFIG_PATH") ? getenv("ALSA_CONFIG_PATH") : "";
    }
    void TearDown() override {
        // The port closes first, while the test's ALSA configuration is still the one in force.
        WavDialer::TearDown();
        if (OldAlsaConfig.empty())
            unsetenv("ALSA_CONFIG_PATH");
        else
            setenv("ALSA_CONFIG_PATH", OldAlsaConfig.c_str(), 1);
    }
    // Call this before StartModem, which opens the device. The variable makes ALSA read this file
    // in place of its usual configuration.
    void UseAlsaConfig(const std::string& text) {
        std::string path = Directory + "/alsa.conf";
        WriteFileBytes(path, text);
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }
    std::string OldAlsaConfig;
};

TEST_F(SoundDialer, PlaysEachDialCommandInOrderOnTheDefaultDevice) {
    const std::string played = Directory + "/played.raw";
    UseAlsaConfig("pcm.!default { type file slave.pcm { type null } file \"" + played + "\" format \"raw\" }\n");
    StartModem();
    if (!SerialPort().Open) GTEST_SKIP() << "built without sound output";
    SendRequestAbout(ServiceRequest::FundBalance, RequestAccount("012", "7305516", "1234"));
    SendDialCommand("9,1");
    HangUp();
    WaitForToneDialer();
    ClosePort();

    const std::string expected = PlayedBytes({{"*2*012*7305516*1234#", 70}, {"9,1", 70}}, SoundSampleRate);
    std::string bytes = ReadFileBytes(played);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected) << "the samples differ from the tones of the two dials";
}

// The same queue and worker without a sound card: the samples go to a file.
TEST_F(SoundDialer, TheWorkerPlaysEachDialCommandInOrderWhateverTheOutput) {
    const std::string played = Directory + "/worker.raw";
    SetSoundOutputFile(played);
    StartModem();
    ASSERT_TRUE(SerialPort().Open);
    SendRequestAbout(ServiceRequest::FundBalance, RequestAccount("012", "7305516", "1234"));
    SendModemCommand("S11=50");
    SendDialCommand("9,1");
    HangUp();
    WaitForToneDialer();
    ClosePort();
    SetSoundOutputFile("");

    const std::string expected = PlayedBytes({{"*2*012*7305516*1234#", 70}, {"9,1", 50}}, SoundSampleRate);
    std::string bytes = ReadFileBytes(played);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected) << "the samples differ from the tones of the two dials";
    EXPECT_FALSE(PortLineHeld());
}

TEST_F(SoundDialer, NoSoundDeviceMeansNoPort) {
    UseAlsaConfig("pcm.!default { type hw card 99 }\n");
    StartModem();
    EXPECT_FALSE(SerialPort().Open);
    EXPECT_NE(ScreenRowText(1).find("Can't open comport"), std::string::npos);
    DialService();   // sent to nothing, as to a missing modem
    EXPECT_FALSE(PortLineHeld());
}

}   // namespace
