// SPDX-License-Identifier: MIT
#include "lines/tone_line.h"
#include "support/test_lists.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "lines/port_line.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "settings/settings.h"
#include "support/e2e.h"
#include "support/phone_fixture.h"
#include "support/screen_test.h"
#include "core/date.h"

namespace {

// --- the command reader ----------------------------------------------------

struct ReaderCase {
    const char* Name;
    std::string Bytes;
    std::vector<DialTones> Dials;   // what plays, in order
    int ToneAfter;                  // S11 when all is read
};

std::vector<DialTones> ReadAll(CommandReader& reader, const std::string& bytes) {
    std::vector<DialTones> dials;
    for (char c : bytes) {
        DialTones tones;
        if (ReadCommandByte(reader, static_cast<uint8_t>(c), tones)) dials.push_back(tones);
    }
    return dials;
}

TEST(CommandReader, KeepsS11AndPlaysTheSoundingKeysOfEachDialCommand) {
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
        ResetCommandReader(reader);
        std::vector<DialTones> dials = ReadAll(reader, c.Bytes);
        ASSERT_EQ(dials.size(), c.Dials.size()) << c.Name;
        for (size_t i = 0; i < dials.size(); ++i) {
            EXPECT_EQ(dials[i].Keys, c.Dials[i].Keys) << c.Name;
            EXPECT_EQ(dials[i].ToneMilliseconds, c.Dials[i].ToneMilliseconds) << c.Name;
        }
        EXPECT_EQ(reader.ToneMilliseconds, c.ToneAfter) << c.Name;
        EXPECT_TRUE(reader.Line.empty()) << c.Name << ": a line left half read";
    }
}

// --- samples -----------------------------------------------------------------

struct Wav {
    int Rate = 0;
    std::vector<int16_t> Samples;
};

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Reads a file the dialer wrote, checking that it is plain 16-bit PCM mono.
Wav ReadWav(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    Wav wav;
    EXPECT_GE(bytes.size(), 44u) << path;
    if (bytes.size() < 44) return wav;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndian(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(bytes, 16, 4), 16u);
    EXPECT_EQ(LittleEndian(bytes, 20, 2), 1u) << "PCM";
    EXPECT_EQ(LittleEndian(bytes, 22, 2), 1u) << "mono";
    wav.Rate = static_cast<int>(LittleEndian(bytes, 24, 4));
    EXPECT_EQ(LittleEndian(bytes, 28, 4), static_cast<uint32_t>(wav.Rate) * 2);
    EXPECT_EQ(LittleEndian(bytes, 32, 2), 2u);
    EXPECT_EQ(LittleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(LittleEndian(bytes, 40, 4), bytes.size() - 44);
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.Samples.push_back(static_cast<int16_t>(LittleEndian(bytes, at, 2)));
    return wav;
}

struct SoundRun {
    size_t Start;
    size_t Length;
};

// The stretches of sound: a zero crossing inside a tone can round to a zero
// sample or two, so only a millisecond of zeros counts as silence.
std::vector<SoundRun> SoundRuns(const Wav& wav) {
    const size_t silence = static_cast<size_t>(wav.Rate) / 1000;
    std::vector<SoundRun> runs;
    size_t zeros = silence;
    for (size_t i = 0; i < wav.Samples.size(); ++i) {
        if (wav.Samples[i] == 0) {
            ++zeros;
            continue;
        }
        if (zeros >= silence) runs.push_back({i, 0});
        runs.back().Length = i + 1 - runs.back().Start;
        zeros = 0;
    }
    return runs;
}

double Milliseconds(size_t samples, int rate) { return 1000.0 * static_cast<double>(samples) / rate; }

TEST(Synthesis, EachKeyIsItsPairAtEqualLevelFadedInAndOut) {
    const int rate = WavSampleRate;
    std::vector<int16_t> samples = SynthesizeTones({"5", 100}, rate);
    ASSERT_EQ(samples.size(), 2u * rate / 10);   // tone and gap
    // The two frequencies of 5 (770 and 1336 Hz) at the same strength, nothing else.
    auto strength = [&](double hertz) {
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
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32767);
}

TEST(Synthesis, ACommaIsTwoSecondsOfSilence) {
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
        ASSERT_EQ(runs.size(), 4u) << speed;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(Milliseconds(runs[i].Length, wav.Rate), speed, 1.0) << speed << " tone " << i;
            size_t end = i + 1 < runs.size() ? runs[i + 1].Start : wav.Samples.size();
            EXPECT_NEAR(Milliseconds(end - runs[i].Start - runs[i].Length, wav.Rate), speed, 1.0)
                << speed << " gap after tone " << i;
        }
    }
}

// What a DTMF decoder hears in a WAV file the dialer wrote. multimon-ng reads
// raw 16-bit samples at 22050 Hz, the files' own rate.
bool HaveDecoder() { return std::system("command -v multimon-ng >/dev/null 2>&1") == 0; }

std::string DecodedKeys(const std::string& wavPath) {
    Wav wav = ReadWav(wavPath);
    EXPECT_EQ(wav.Rate, 22050);
    std::string rawPath = wavPath + ".raw";
    WriteFileBytes(rawPath,
                   std::string_view(reinterpret_cast<const char*>(wav.Samples.data()), wav.Samples.size() * 2));
    std::string command = "multimon-ng -q -c -a DTMF -t raw '" + rawPath + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    std::string keys;
    char line[128];
    while (out && std::fgets(line, sizeof line, out)) {
        char key;
        if (std::sscanf(line, "DTMF: %c", &key) == 1) keys += key;
    }
    if (out) pclose(out);
    return keys;
}

// The keys the README's check of a WAV file prints: its command line, run on
// the file as the user would run it.
std::string KeysOfReadmeCheck(const std::string& wavPath) {
    std::string readme = ReadSourceFile("README.md");
    size_t start = readme.find("\nmultimon-ng ");
    EXPECT_NE(start, std::string::npos) << "the README gives no multimon-ng command";
    if (start == std::string::npos) return "";
    std::string line = readme.substr(start + 1, readme.find('\n', start + 1) - start - 1);
    const std::string example = "FOLDER/dial-0001.wav";
    size_t file = line.find(example);
    EXPECT_NE(file, std::string::npos) << line;
    if (file == std::string::npos) return "";
    line.replace(file, example.size(), "'" + wavPath + "'");
    FILE* out = popen((line + " 2>&1").c_str(), "r");
    std::string keys, text;
    char buffer[256];
    while (out && std::fgets(buffer, sizeof buffer, out)) {
        char key;
        text += buffer;
        if (std::sscanf(buffer, "DTMF: %c", &key) == 1) keys += key;
    }
    int status = out ? pclose(out) : -1;
    EXPECT_EQ(status, 0) << line << "\n" << text;
    return keys;
}

struct DecodeCase {
    const char* Name;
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
        OldAlsaConfig = getenv("ALSA_CONFIG_PATH") ? getenv("ALSA_CONFIG_PATH") : "";
    }
    void TearDown() override {
        WavDialer::TearDown();
        if (OldAlsaConfig.empty())
            unsetenv("ALSA_CONFIG_PATH");
        else
            setenv("ALSA_CONFIG_PATH", OldAlsaConfig.c_str(), 1);
    }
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

    std::vector<int16_t> expected = SynthesizeTones({"*2*012*7305516*1234#", 70}, SoundSampleRate);
    std::vector<int16_t> second = SynthesizeTones({"9,1", 70}, SoundSampleRate);
    expected.insert(expected.end(), second.begin(), second.end());
    std::string bytes = ReadFileBytes(played);
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(expected.data()), bytes.size()))
        << "the samples differ from the tones of the two dials";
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

    std::vector<int16_t> expected = SynthesizeTones({"*2*012*7305516*1234#", 70}, SoundSampleRate);
    std::vector<int16_t> second = SynthesizeTones({"9,1", 50}, SoundSampleRate);
    expected.insert(expected.end(), second.begin(), second.end());
    std::string bytes = ReadFileBytes(played);
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(expected.data()), bytes.size()))
        << "the samples differ from the tones of the two dials";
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
    std::vector<int16_t> expected = SynthesizeTones({"18005550142", 70}, SoundSampleRate);
    std::vector<int16_t> request = SynthesizeTones({"*2*012*7305516*1234#", 70}, SoundSampleRate);
    expected.insert(expected.end(), request.begin(), request.end());
    const long long size = static_cast<long long>(expected.size() * 2);
    ASSERT_TRUE(s.WaitUntil([&] { return sound.Size("played.raw") >= size; }, "both dials played"));
    ASSERT_NO_FATAL_FAILURE(HangUpAndQuit(s));
    std::string bytes = sound.Read("played.raw");
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(expected.data()), bytes.size()))
        << "the samples differ from the tones of the two dials";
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
