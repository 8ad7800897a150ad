// SPDX-License-Identifier: MIT
// The SIP line's pure parts: the config it hands baresip, the accounts check,
// the number it dials, and what it makes of baresip's output lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lines/hayes_commands.h"
#include "lines/sip_call.h"
#include "lines/sip_config.h"
#include "lines/sip_process.h"
#include "support/e2e.h"

namespace {

// The modules a config loads, "key name" in order (comments left out), its
// lines ended at LF or CR as baresip reads them.
std::vector<std::string> LoadedModules(std::string config) {
    std::vector<std::string> loaded;
    // A DOS line end becomes two LFs. The empty line between them yields no key and adds nothing
    // to the list.
    std::replace(config.begin(), config.end(), '\r', '\n');
    std::istringstream lines(config);
    for (std::string line; std::getline(lines, line);) {
        // Without a '#' find gives npos, and substr then takes the whole line. Reading by words
        // skips blanks and tabs, so "  module\tstdio.so" still gives "module stdio.so".
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key, value;
        words >> key >> value;
        if (key == "module" || key == "module_tmp" || key == "module_app") loaded.push_back(key + " " + value);
    }
    return loaded;
}

// The search goes on one character after each hit, so hits may overlap. Two equal lines in a row
// share an LF: "\na\n" is found twice in "\na\na\n", where a step over the whole hit would find it
// once.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string ModulePath = "/usr/lib/baresip/modules";

// Loaded is compared in order and in full, so a module that slips through fails the case as surely
// as one that is missing.
struct ConfigCase {
    const char* Name;
    std::string User;
    std::vector<std::string> Loaded;
    std::vector<std::string> KeptLines;   // the user's lines that stay as they were
};

TEST(LineConfig, LoadsOnlyCodecsSoundDriversAndTheLinesOwnModulesWhateverTheLineEnds) {
    const ConfigCase cases[] = {
        {"the usual desktop config",
         "sip_listen\t\t0.0.0.0:5060\nmodule\t\t\tstdio.so\nmodule\t\t\tg711.so\nmodule\t\t\talsa.so\n"
         "module_tmp\t\taccount.so\nmodule_app\t\tcontact.so\nmodule_app\t\tmenu.so\n"
         "audio_player\t\talsa,plughw:1\n",
         {"module stdio.so", "module g711.so", "module alsa.so", "module_tmp account.so", "module_app menu.so"},
         {"sip_listen\t\t0.0.0.0:5060", "audio_player\t\talsa,plughw:1"}},
        {"every module that takes commands",
         "module cons.so\nmodule evdev.so\nmodule httpd.so\nmodule_app ctrl_tcp.so\nmodule_app mqtt.so\n"
         "module_app ctrl_dbus.so\nmodule_app gtk.so\nmodule wincons.so\nmodule opus.so\n"
         "ctrl_tcp_listen\t0.0.0.0:4444\nmqtt_broker_host 10.0.0.1\n",
         {"module opus.so", "module stdio.so", "module_tmp account.so", "module_app menu.so"},
         {"module opus.so", "ctrl_tcp_listen\t0.0.0.0:4444", "mqtt_broker_host 10.0.0.1"}},
        {"named by path or without .so",
         "module_app /usr/lib/baresip/modules/ctrl_tcp.so\nmodule_app httpd\nmodule_app account.so\n",
         {"module_app account.so", "module stdio.so", "module_app menu.so"},
         {"module_app account.so"}},
        {"comments, and a comment after a line",
         "#module_app ctrl_tcp.so\nmodule_app menu.so # the menu\n  module\tstdio.so\n",
         {"module_app menu.so", "module stdio.so", "module_tmp account.so"},
         {"#module_app ctrl_tcp.so", "module_app menu.so # the menu", "  module\tstdio.so"}},
        {"a # inside a module's name, which baresip takes as part of it",
         "module g711.so#ctrl_tcp\nmodule_app menu.so\n",
         {"module_app menu.so", "module stdio.so", "module_tmp account.so"},
         {"module_app menu.so"}},
        {"DOS line ends",
         "module_app ctrl_tcp.so\r\nmodule stdio.so\r\n",
         {"module stdio.so", "module_tmp account.so", "module_app menu.so"},
         {"module stdio.so"}},
        {"a CR inside a comment", "# note\rmodule ctrl_tcp.so\nmodule g711.so\n",
         {"module g711.so", "module stdio.so", "module_tmp account.so", "module_app menu.so"},
         {"# note", "module g711.so"}},
        {"CR line ends", "module_app ctrl_tcp.so\rmodule pulse.so\raudio_player pulse\r",
         {"module pulse.so", "module stdio.so", "module_tmp account.so", "module_app menu.so"},
         {"module pulse.so", "audio_player pulse"}},
        {"modules nobody listed",
         "module_app contact.so\nmodule_app vidloop.so\nmodule presence.so\nmodule_tmp uuid.so\nmodule l16.so\n",
         {"module l16.so", "module stdio.so", "module_tmp account.so", "module_app menu.so"},
         {"module l16.so"}},
        {"empty", "", {"module stdio.so", "module_tmp account.so", "module_app menu.so"}, {}},
    };
    for (const ConfigCase& c : cases) {
        std::string config = LineConfig(c.User, ModulePath);
        EXPECT_EQ(LoadedModules(config), c.Loaded) << c.Name << ":\n" << config;
        for (const std::string& kept : c.KeptLines)
            EXPECT_EQ(Count(config, "\n" + kept + "\n") + (config.rfind(kept + "\n", 0) == 0), 1u)
                << c.Name << ": " << kept;
        EXPECT_EQ(Count(config, "module_path"), 1u) << c.Name;
        EXPECT_EQ(Count(config, "statmode_default"), 1u) << c.Name;
    }
}

// The two keys are treated differently. A module path of the user's wins and the default appears
// nowhere, while the user's statmode_default is replaced.
TEST(LineConfig, KeepsTheUsersModulePathAndTurnsTheStatusLineOff) {
    std::string config = LineConfig("module_path /opt/sip/modules\nstatmode_default on\n", ModulePath);
    EXPECT_NE(config.find("module_path /opt/sip/modules\n"), std::string::npos);
    EXPECT_EQ(config.find(ModulePath), std::string::npos);
    EXPECT_EQ(config.find("statmode_default on"), std::string::npos);
    EXPECT_NE(config.find("statmode_default\toff"), std::string::npos);
}

// The order counts here too: opus, when installed, comes between g711 and alsa.
TEST(LineConfig, AUserWithoutOneGetsG711OpusWhereInstalledAndAlsaDefault) {
    for (bool opus : {false, true}) {
        std::string config = MinimalLineConfig(ModulePath, opus);
        std::vector<std::string> loaded = {"module stdio.so", "module g711.so"};
        if (opus) loaded.push_back("module opus.so");
        for (const char* more : {"module alsa.so", "module_tmp account.so", "module_app menu.so"})
            loaded.push_back(more);
        EXPECT_EQ(LoadedModules(config), loaded);
        EXPECT_NE(config.find("module_path\t\t" + ModulePath + "\n"), std::string::npos);
        for (const char* device : {"audio_player\t\talsa,default\n", "audio_source\t\talsa,default\n"})
            EXPECT_NE(config.find(device), std::string::npos) << device;
    }
}

// The packet time goes last, after the user's other parameters: "<sip:a@b>;ptime=20;regint=0"
// becomes "<sip:a@b>;regint=0;ptime=10". Only a ptime behind the closing bracket is taken out, as
// one inside belongs to the address. Line ends come out as LF, and CR LF counts as one end, or a
// blank line would appear after each account.
TEST(LineAccounts, EachAccountGetsTheLinesPacketTimeInPlaceOfItsOwn) {
    const struct {
        const char* Name;
        std::string User, Line;
    } cases[] = {
        {"one account", "<sip:kalvano@127.0.0.1:5060>;regint=0\n", "<sip:kalvano@127.0.0.1:5060>;regint=0;ptime=10\n"},
        {"no parameters, blanks after", "<sip:a@b>  \n", "<sip:a@b>;ptime=10\n"},
        {"its own packet time", "<sip:a@b>;ptime=20;regint=0\n<sip:c@d>;regint=0;ptime=30\n",
         "<sip:a@b>;regint=0;ptime=10\n<sip:c@d>;regint=0;ptime=10\n"},
        {"a ptime inside the address is the address's", "<sip:a@b;ptime=20>\n", "<sip:a@b;ptime=20>;ptime=10\n"},
        {"comments and blank lines kept", "# mine\n\n<sip:a@b>\n", "# mine\n\n<sip:a@b>;ptime=10\n"},
        {"DOS and CR line ends", "#x\r\n<sip:a@b>\r\n<sip:c@d>\r", "#x\n<sip:a@b>;ptime=10\n<sip:c@d>;ptime=10\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LineAccounts(c.User), c.Line) << c.Name;
}

TEST(LineAccounts, NoAccountAnswersACallByItself) {
    const struct {
        const char* User;
        const char* Line;
    } cases[] = {
        {"<sip:a@b>;answermode=auto;regint=0\n", "<sip:a@b>;regint=0;ptime=10\n"},
        {"<sip:a@b>;regint=0;answermode=early\n", "<sip:a@b>;regint=0;ptime=10\n"},
        {"<sip:a@b>;answermode=auto;ptime=20;answermode=auto\n", "<sip:a@b>;ptime=10\n"},
        {"<sip:a@b;answermode=auto>\n", "<sip:a@b;answermode=auto>;ptime=10\n"},   // the address's own
    };
    for (const auto& c : cases) EXPECT_EQ(LineAccounts(c.User), c.Line) << c.User;
}

TEST(LineConfig, BaresipHoldsOneCallWhateverTheUsersConfigSays) {
    for (const std::string& config : {LineConfig("call_max_calls\t\t4\nsip_listen 0.0.0.0:5060\n", ModulePath),
                                      LineConfig("", ModulePath), MinimalLineConfig(ModulePath, false)}) {
        EXPECT_EQ(Count(config, "call_max_calls"), 1u) << config;
        EXPECT_NE(config.find("\ncall_max_calls\t\t1\t"), std::string::npos) << config;
    }
}

// --- where the private folder is made -----------------------------------------------

// The variables the private folder's place is chosen by, set for one case and
// put back after it.
class PrivatePlace : public ::testing::Test {
protected:
    // Saved and the values in MadeWith are matched to these names by index, so the order must be
    // the same in all three.
    static constexpr const char* Variables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};
    void SetUp() override {
        for (const char* name : Variables) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, which TearDown must unset again rather
            // than set to an empty string.
            Saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        User.Write({"accounts", "<sip:kalvano@127.0.0.1:5060>;regint=0\n"});
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(Variables); ++i)
            Saved[i] ? setenv(Variables[i], Saved[i]->c_str(), 1) : unsetenv(Variables[i]);
    }
    // Makes the line's folder with the variables as given ("" unsets one);
    // the folder it made, or "" when none.
    std::string MadeWith(const std::string& runtime, const std::string& temporary, const std::string& cache) {
        const std::string values[] = {runtime, temporary, cache};
        for (size_t i = 0; i < std::size(Variables); ++i)
            values[i].empty() ? unsetenv(Variables[i]) : setenv(Variables[i], values[i].c_str(), 1);
        std::string folder;
        bool made = PrepareLineFolder(User.Path, ModulePath, folder);
        return made ? folder : "";
    }
    std::vector<std::optional<std::string>> Saved;
    // User is handed over as the user's own folder with the accounts file, and Place holds the
    // candidate folders a test builds. Both are new for each test.
    TempFolder User, Place;
};

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A process of another user tries to rename the folder away; true when it could.
bool AnotherUserCanRename(const std::string& folder) {
    // The attempt needs a process of its own, because a change of user cannot be taken back. The
    // child leaves by _exit so that it runs none of the test program's exit handlers.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. A child that fails here ends with 2, which the caller sees as "could not rename".
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // A rename needs write permission in the parent folder, not in the folder itself, so this
        // tests the place and not the folder's own mode.
        _exit(rename(folder.c_str(), (folder + "-theirs").c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The runtime folder is tried first, then TMPDIR, then the cache. A candidate is passed over when
// others may write in it, sticky or not, when it belongs to another user, or when it lies inside a
// folder others may write in, since they could rename it from there. With the runtime folder open
// and TMPDIR set to own, the result is in own; with both open it is in cache/made.
TEST_F(PrivatePlace, OnlyInAFolderOfTheUsersThatNobodyElseMayWriteElseInTheirCache) {
    const std::string own = Place.PathOf("own"), open = Place.PathOf("open"), sticky = Place.PathOf("sticky"),
                      theirs = Place.PathOf("theirs"), inOpen = Place.PathOf("open/mine"),
                      cache = Place.PathOf("cache/made");
    // The folders are made in list order, so open must come before open/mine.
    for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
             {own, 0700}, {open, 0777}, {sticky, 01777}, {theirs, 0700}, {inOpen, 0700}}) {
        ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;   // whatever the umask
    }
    // Only the outer folder is made. cache/made stays missing, so that the first case to fall back
    // on it has to create it.
    mkdir(Place.PathOf("cache").c_str(), 0700);
    // Without this the other user's rename could fail on the way in, and the checks would pass
    // wherever the folder was made.
    ASSERT_EQ(chmod(Place.Path.c_str(), 0755), 0);   // others may pass through it to the open folder
    // Only root can give a folder away and take on another user's id. Without root the case of
    // another user's folder uses the open one instead, and the rename attempts are left out.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    }
    // The case that goes through this link expects own as the parent, so the link must be resolved
    // and not stay in the path.
    ASSERT_EQ(symlink(own.c_str(), Place.PathOf("link").c_str()), 0);

    const struct {
        const char* Name;
        std::string Runtime, Temporary;
        std::string Parent;   // where the folder must be made
    } cases[] = {
        {"the user's own runtime folder", own, open, own},
        {"a link to it", Place.PathOf("link"), "", own},
        {"runtime folder others may write in: TMPDIR", open, own, own},
        {"both open to others: the cache", open, open, cache},
        {"sticky but others may write in it", sticky, "", cache},
        {"the user's folder inside one others may write in", inOpen, "", cache},
        {"another user's folder", root ? theirs : open, "", cache},
        {"neither set", "", "", cache},
    };
    for (const auto& c : cases) {
        std::string folder = MadeWith(c.Runtime, c.Temporary, cache);
        ASSERT_FALSE(folder.empty()) << c.Name;
        EXPECT_EQ(Parent(folder), c.Parent) << c.Name;
        struct stat st {};
        // lstat does not follow a link, so a link in the folder's place would show its own mode
        // and not that of its target.
        ASSERT_EQ(lstat(folder.c_str(), &st), 0) << c.Name;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.Name;
        EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << c.Name;
        if (root) {
            EXPECT_FALSE(AnotherUserCanRename(folder)) << c.Name;
        }
        // Several cases share own or the cache, and each should start without the folder an
        // earlier one made. The cache folder itself stays, so later cases meet it already there.
        std::filesystem::remove_all(folder);
    }
    struct stat made {};
    ASSERT_EQ(stat(cache.c_str(), &made), 0) << "the cache folder is made when missing";
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    // This is the counter-check for the helper: the victim has mode 0700, yet its parent lets
    // others write, so the rename must succeed. If the helper always failed, the EXPECT_FALSE
    // above would prove nothing.
    if (root) {   // what the rule keeps from happening
        ASSERT_EQ(mkdir(Place.PathOf("open/victim").c_str(), 0700), 0);
        EXPECT_TRUE(AnotherUserCanRename(Place.PathOf("open/victim")));
    }
}

// An example account behind a '#' does not count, while an indented one without a line end does.
TEST(Accounts, AFileOfCommentsAndBlanksHoldsNone) {
    const struct {
        const char* Text;
        bool Holds;
    } cases[] = {
        {"", false},
        {"#\n# SIP accounts - one account per line\n#<sip:user@domain>;auth_pass=PASSWORD\n", false},
        {"  \n\t\n\r\n", false},
        {"<sip:4711@sip.example.net>;auth_pass=secret\n", true},
        {"# mine\n\n   <sip:4711@sip.example.net>", true},
    };
    for (const auto& c : cases) EXPECT_EQ(HoldsAccount(c.Text), c.Holds) << c.Text;
}

// One leading T or P goes, in either case, and only one: "TT5" gives "T5". Punctuation, blanks and
// control characters leave the number, but a host keeps its hyphens:
// "sip:1-800-555@ivr-2.example.com" becomes "sip:1800555@ivr-2.example.com". The keys begin with
// the first comma itself and come out in capitals, so "T555,9,abc#" splits into "555" and
// ",9,ABC#". Either part may be empty.
TEST(DialText, TheNumberGoesUpToTheFirstCommaWithoutItsPunctuation) {
    // The literal with \x7f is written in two pieces because the 4 after it would otherwise be
    // read as another hex digit.
    const struct {
        const char* Text;
        const char* Address;
        const char* Keys;
    } cases[] = {
        {"T1-800-555-0142", "18005550142", ""},
        {"T(800) 555 0142", "8005550142", ""},
        {"P555-0142", "5550142", ""},
        {"t555-0142", "5550142", ""},
        {"5550142", "5550142", ""},
        {"TT5", "T5", ""},
        {"T555,,*2#", "555", ",,*2#"},
        {"T555,9,abc#", "555", ",9,ABC#"},
        {"T555,*2*012*7305516*4321#", "555", ",*2*012*7305516*4321#"},
        {"Tvoxa@ivr-2.example.com", "voxa@ivr-2.example.com", ""},
        {"Tsip:1-800-555@ivr-2.example.com", "sip:1800555@ivr-2.example.com", ""},
        {"T12\t3\x7f"
         "4",
         "1234", ""},
        {"T", "", ""},
        {"", "", ""},
        {"T,123", "", ",123"},
    };
    for (const auto& c : cases) {
        SipDial dial = SplitDialText(c.Text);
        EXPECT_EQ(dial.Address, c.Address) << c.Text;
        EXPECT_EQ(dial.Keys, c.Keys) << c.Text;
    }
}

// H and H0 hang up, H1 does not, and one line may both hang up and dial. The semicolon ends the
// dial text, so in "ATDP5,*2#;H0" the H0 is read as a command again. The text keeps its T or P,
// blanks and brackets; taking them out is left to SplitDialText.
TEST(CommandLines, TellHangUpsAndTheDialTextAsSent) {
    const struct {
        const char* Line;
        bool Dial;
        const char* DialText;
        bool HangUp;
        int Tone;
    } cases[] = {
        {"ATH0;", false, "", true, 70},
        {"ATH;", false, "", true, 70},
        {"ATH1;", false, "", false, 70},
        {"ATM1 S11=95;", false, "", false, 95},
        {"ATDT1-800 (555) 0142;", true, "T1-800 (555) 0142", false, 70},
        {"ATH0DT5;", true, "T5", true, 70},
        {"ATDP5,*2#;H0", true, "P5,*2#", true, 70},
    };
    for (const auto& c : cases) {
        // Each case gets a reader of its own, freshly reset, so that a setting such as S11=95
        // cannot reach the next case, which expects 70.
        CommandReader reader;
        ResetCommandReader(reader);
        CommandLine line;
        ASSERT_TRUE(ParseCommandLine(reader, c.Line, line)) << c.Line;
        EXPECT_EQ(line.Dial, c.Dial) << c.Line;
        EXPECT_EQ(line.DialText, c.DialText) << c.Line;
        EXPECT_EQ(line.HangUp, c.HangUp) << c.Line;
        EXPECT_EQ(line.ToneMilliseconds, c.Tone) << c.Line;
    }
}

// Colour codes around a line are ignored, and 180 and 183 both count as ringing. The reason is
// what follows the marker, up to the end of the line, brackets included; a call that simply
// terminated has none. A line that begins with a typed command, "/dial 1: session closed: 404", is
// no news although it holds the words of a closed call.
TEST(BaresipOutput, CallProgressLinesAsBaresipPrintsThem) {
    const struct {
        const char* Line;
        LineNews News;
        const char* Reason;
    } cases[] = {
        {"baresip is ready.", LineNews::Ready, ""},
        {"call: connecting to 'sip:18005550142@127.0.0.1:35060'..", LineNews::Connecting, ""},
        {"call: SIP Progress: 180 Ringing (/)", LineNews::Ringing, ""},
        {"call: SIP Progress: 183 Session Progress (/)", LineNews::Ringing, ""},
        {"kalvano@127.0.0.1: Call established: sip:voxa@127.0.0.1:35060", LineNews::Established, ""},
        {"sip:nobody@127.0.0.1:35060: session closed: 404 Not Found", LineNews::Closed, "404 Not Found"},
        {"sip:kalvano@127.0.0.1:35070: Call with sip:voxa@127.0.0.1:35060 terminated (duration: 4 secs)",
         LineNews::Closed, ""},
        {"\x1b[31mreg: sip:kalvano@127.0.0.1:35060: 501 Not Implemented (baresip v1.0.0 (x86_64/linux))",
         LineNews::RegisterFailed, "501 Not Implemented (baresip v1.0.0 (x86_64/linux))"},
        {"reg: sip:4711@sip.example.net: Connection timed out", LineNews::RegisterFailed, "Connection timed out"},
        {"\x1b[32mAll 1 useragent registered successfully! (12 ms)\x1b[;m", LineNews::Registered, ""},
        {"menu: ua_connect failed: Invalid argument", LineNews::DialFailed, ""},
        {"audio: send DTMF digit: '1'", LineNews::Nothing, ""},
        {"/dial 1: session closed: 404", LineNews::Nothing, ""},
        {"ua: using best effort AF: af=AF_INET", LineNews::Nothing, ""},
    };
    for (const auto& c : cases) {
        BaresipSays says = ReadBaresipLine(c.Line);
        EXPECT_EQ(says.News, c.News) << c.Line;
        // The reason is compared for these two kinds alone, so the empty strings in the other rows
        // promise nothing.
        if (c.News == LineNews::Closed || c.News == LineNews::RegisterFailed) {
            EXPECT_EQ(says.Reason, c.Reason) << c.Line;
        }
    }
}

TEST(BaresipOutput, TheCallsFarEndAsDialled) {
    const struct {
        const char* Line;
        LineNews News;
        const char* Peer;
    } cases[] = {
        {"call: connecting to 'sip:18005550142@127.0.0.1:35060'..", LineNews::Connecting,
         "sip:18005550142@127.0.0.1:35060"},
        {"kalvano@127.0.0.1: Call established: sip:voxa@127.0.0.1:35060", LineNews::Established,
         "sip:voxa@127.0.0.1:35060"},
        {"sip:voxa@127.0.0.1:35060: session closed: 486 Busy Here", LineNews::Closed, "sip:voxa@127.0.0.1:35060"},
        {"sip:voxa@127.0.0.1:35060: session closed", LineNews::Closed, "sip:voxa@127.0.0.1:35060"},
        {"sip:kalvano@127.0.0.1:35070: Call with sip:voxa@127.0.0.1:35060 terminated (duration: 4 secs)",
         LineNews::Closed, "sip:voxa@127.0.0.1:35060"},
        {"sip:kalvano@127.0.0.1:35070: Incoming call from:  sip:stranger@127.0.0.1:35080 - (press 'a' to accept)",
         LineNews::Incoming, ""},
        {"kalvano@127.0.0.1: {0/UDP/v4} 200 OK (Asterisk) [1 binding]", LineNews::Registered, ""},
    };
    for (const auto& c : cases) {
        BaresipSays says = ReadBaresipLine(c.Line);
        EXPECT_EQ(says.News, c.News) << c.Line;
        EXPECT_EQ(says.Peer, c.Peer) << c.Line;
    }
}

// What a peer writes (a display name with a carriage return, a reason
// phrase, a From address) stands inside a line of baresip's, never at its start.
TEST(BaresipOutput, APeersTextInsideALineIsNoNews) {
    const struct {
        const char* Line;
        LineNews News;
    } cases[] = {
        {"sip:kalvano@127.0.0.1:35070: Incoming call from: x\rkalvano@127.0.0.1: Call established: "
         "sip:voxa@127.0.0.1:35060 sip:evil@127.0.0.1:35090 - (press 'a' to accept)",
         LineNews::Incoming},
        {"sip:kalvano@127.0.0.1:35070: Incoming call from: \"sip:voxa@127.0.0.1:35060: session closed: 200 OK\" "
         "sip:evil@127.0.0.1:35090 - (press 'a' to accept)",
         LineNews::Incoming},
        {"ua: rejected call from sip:x: Call established: y (maximum 1 calls)", LineNews::Nothing},
        {"ua: incoming OPTIONS message from sip:reg: x: 403 Forbidden (127.0.0.1:35090)", LineNews::Nothing},
        {"call: rejecting incoming call from sip:a@b: session closed: 200 OK (486 Rejected)", LineNews::Nothing},
        {"sip:a b@c: session closed: 200 OK", LineNews::Nothing},
        {"call: SIP Progress: 200 OK (/)", LineNews::Nothing},
        {"kalvano@127.0.0.1: {0/UDP/v4} 403 Forbidden () [0 bindings]", LineNews::Nothing},
        {"stream: x reg: sip:a: 403 Forbidden", LineNews::Nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadBaresipLine(c.Line).News, c.News) << c.Line;
}

TEST(BaresipOutput, LinesOfTheKeysAreKnownToStayOffDisk) {
    const struct {
        const char* Line;
        bool OfKeys;
    } cases[] = {
        {"audio: send DTMF digit: '4'", true},
        {"audio: send DTMF digit end: '4'", true},
        {"call: received DTMF: '5' (duration=0)", true},
        {"audio: invalid dtmf digit (0x41)", true},
        {"kalvano@127.0.0.1: Call established: sip:voxa@127.0.0.1:35060", false},
        {"call: connecting to 'sip:18005550142@127.0.0.1:35060'..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeaksOfKeys(c.Line), c.OfKeys) << c.Line;
}

// An answered call ends in NO CARRIER whatever the reason, even 486. Before an answer, 486, 600
// and 603 mean BUSY, and 480 and 408 mean NO ANSWER, whether it rang or not. Only "Connection
// timed out" depends on ringing: NO ANSWER after a ring, NO CARRIER without one. The other reasons
// here give NO CARRIER, as 503 does even after a ring.
TEST(BaresipOutput, TheEndOfACallInAModemsWords) {
    const struct {
        const char* Reason;
        bool Answered;
        bool Rang;
        const char* Words;
    } cases[] = {
        {"486 Busy Here", false, true, "BUSY"},
        {"600 Busy Everywhere", false, false, "BUSY"},
        {"603 Decline", false, true, "BUSY"},
        {"480 Temporarily Unavailable", false, true, "NO ANSWER"},
        {"408 Request Timeout", false, false, "NO ANSWER"},
        {"Connection timed out", false, true, "NO ANSWER"},
        {"Connection timed out", false, false, "NO CARRIER"},
        {"404 Not Found", false, false, "NO CARRIER"},
        {"503 Service Unavailable", false, true, "NO CARRIER"},
        {"Connection reset by peer", true, true, "NO CARRIER"},
        {"486 Busy Here", true, true, "NO CARRIER"},
        {"", true, true, "NO CARRIER"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EndOfCallWords(c.Reason, c.Answered, c.Rang), c.Words) << c.Reason << " " << c.Answered;
}

}   // namespace
