// SPDX-License-Identifier: MIT
// The SIP line with real baresip processes on the loopback: what the user's
// config may not open, what a missing program or account does to the port,
// and a call the far end refuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "phone/modem.h"
#include "phone/serial_port.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "lines/port_line.h"
#include "lines/sip_call.h"
#include "settings/settings.h"
#include "sip_peer.h"
#include "support/screen_test.h"

namespace {

// The tests here drive the SIP line in this process, with a real baresip as its child and a second
// one as the far end. The fixture first saves the variables listed here, then gives COM1 to SIP
// and sends private folders to Temp, so whatever is left in Temp shows what the line failed to
// remove. A test chooses the account folder with UseUserFolder, starts the line directly or
// through StartModem, and then has to keep calling PollSipLine while it waits, as LineReady and
// EchoRowShows do. TearDown releases the line before it restores the environment.
const char* const Variables[] = {"PATH",         "KALVANO_COM1",     "KALVANO_COM2", "KALVANO_COM3",
                                 "KALVANO_COM4", "KALVANO_SIP_HOME", "TMPDIR",       "XDG_RUNTIME_DIR"};

// COM1 is the SIP line; its private folders go into a folder of the test.
class SipLine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : Variables) {
            const char* value = getenv(name);
            // A variable that was unset is kept apart from one set to an empty string, because
            // TearDown has to unset the first and set the second again.
            Saved.push_back({name, value ? value : "", value != nullptr});
        }
        setenv("KALVANO_COM1", "sip", 1);
        // A path inside Temp that is not created, so the other ports cannot reach a real device of
        // the machine.
        for (const char* name : {"KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"})
            setenv(name, Temp.PathOf("no-such-device").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Temp.Path.c_str(), 1);
        ResetHeadlessScreen();
        InitSerialPort();
        SetDefaultSettings();
        SetDialPrefixFromSettings();
    }
    void TearDown() override {
        // The line goes first, while the variables it was started under still hold; Temp itself
        // outlives this call as a member.
        ClosePort();
        ReleasePortLine();
        for (const SavedVariable& v : Saved) {
            if (v.Set)
                setenv(v.Name.c_str(), v.Value.c_str(), 1);
            else
                unsetenv(v.Name.c_str());
        }
    }
    void UseUserFolder(const TempFolder& folder) { setenv("KALVANO_SIP_HOME", folder.Path.c_str(), 1); }

    struct SavedVariable {
        std::string Name, Value;
        bool Set;
    };
    std::vector<SavedVariable> Saved;
    TempFolder Temp;
};

// A file that cannot be opened reads as an empty string, so LineReady can poll before the log
// exists.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The line's baresip has read its config and loaded its modules.
bool LineReady(double seconds = 10) {
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
        PollSipLine();
        // The log is read whole each time, so a message only half written in one round is found in
        // a later one.
        if (ReadAll(SipLineFolder() + "/baresip.log").find("baresip is ready.") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A socket of the given kind listening (TCP) or bound (UDP) on the port, from /proc/net.
bool PortInUse(const char* table, int port) {
    std::ifstream file(std::string("/proc/net/") + table);
    char wanted[8];
    // The local address in the table ends in a colon and four upper-case hex digits: port 5060 is
    // looked for as ":13C4".
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::string line;
    // The first line holds the column titles.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() > 5 && local.substr(local.size() - 5) == wanted) return true;
    }
    return false;
}

// The middle port is checked as UDP because cons listens there; the other two are TCP. Callers
// pass control, console, web in that order.
bool AnyInUse(int tcp1, int udp, int tcp2) {
    return PortInUse("tcp", tcp1) || PortInUse("udp", udp) || PortInUse("tcp", tcp2);
}

TEST_F(SipLine, ACommandModuleOfTheUsersConfigOpensNoPortOnTheLine) {
    int control = FreeLoopbackPort(), console = FreeLoopbackPort(), web = FreeLoopbackPort();
    const std::string extra = "module_app\t\tctrl_tcp.so\nctrl_tcp_listen\t\t127.0.0.1:" + std::to_string(control) +
                              "\nmodule\t\t\tcons.so\ncons_listen\t\t127.0.0.1:" + std::to_string(console) +
                              "\nmodule\t\t\thttpd.so\nhttp_listen\t\t127.0.0.1:" + std::to_string(web) + "\n";
    UserSipFolder user(FreeLoopbackPort(), "module\t\t\tstdio.so\n" + extra);

    {
        // The same config run as it stands does open them: the check below sees it.
        SipService plain("nobody");
        ASSERT_TRUE(plain.WaitFor("baresip is ready."));
    }
    // A baresip run directly on the user's folder shows that these modules load and that PortInUse
    // sees their ports. Without it the checks on the line could pass merely because the modules
    // were unable to load.
    pid_t own = fork();
    if (own == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execlp("baresip", "baresip", "-f", user.Folder.Path.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit keeps the forked copy from running the test program's
        // own exit handlers.
        _exit(127);
    }
    bool opened = false;
    // Up to 300 rounds of 10 ms, about 3 s; the assignment keeps the last answer for the
    // assertion.
    for (int i = 0; i < 300 && !(opened = AnyInUse(control, console, web)); ++i) usleep(10000);
    // Ended before the assertion, which would otherwise return from the test and leave this
    // process running.
    kill(own, SIGKILL);
    waitpid(own, nullptr, 0);
    ASSERT_TRUE(opened) << "baresip on the user's own config opens its control ports";
    // Gives the ports up to a second to close, so that they are not blamed on the line started
    // next.
    for (int i = 0; i < 100 && AnyInUse(control, console, web); ++i) usleep(10000);

    UseUserFolder(user.Folder);
    ASSERT_TRUE(StartSipLine(1));
    // The ports mean something only after the modules are loaded; checked earlier, they would be
    // closed in any case.
    ASSERT_TRUE(LineReady()) << ReadAll(SipLineFolder() + "/baresip.log");
    EXPECT_FALSE(PortInUse("tcp", control)) << "ctrl_tcp";
    EXPECT_FALSE(PortInUse("udp", console)) << "cons";
    EXPECT_FALSE(PortInUse("tcp", web)) << "httpd";

    struct stat folder {};
    std::string path = SipLineFolder();
    ASSERT_EQ(stat(path.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_NE(access((path + "/accounts").c_str(), F_OK), 0) << "the accounts' copy goes once baresip has read it";
    struct stat config {};
    ASSERT_EQ(stat((path + "/config").c_str(), &config), 0);
    EXPECT_EQ(config.st_mode & 0777, 0600u);

    // The process id is taken while the line still runs, as the path was above, since both are
    // checked after the stop.
    pid_t child = SipLineChild();
    StopSipLine();
    // Only a tenth of a second is allowed, so StopSipLine itself must have seen baresip out.
    EXPECT_TRUE(WaitForProcessGone(child, 0.1)) << "waited for as it quits";
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the private folder is removed";
    EXPECT_TRUE(Temp.Names().empty());
}

TEST_F(SipLine, WithoutBaresipOrAnAccountThePortStaysClosedAndTheCauseComesAtTheEnd) {
    TempFolder emptyPath, noAccounts, commentsOnly, user;
    commentsOnly.Write({"accounts", "#<sip:user@domain>;auth_pass=PASSWORD\n"});
    user.Write({"accounts", "<sip:kalvano@127.0.0.1:5060>;regint=0\n"});
    // A null Path leaves PATH as it is. Cause is a regular expression: the parentheses are
    // escaped, and .* stands for the temporary folder's path.
    const struct {
        const char* Name;
        const TempFolder& Home;
        const char* Path;
        const char* Cause;
    } cases[] = {
        {"no baresip", user, emptyPath.Path.c_str(),
         "kalvano: COM1 is a SIP line, but baresip is not installed \\(Debian package baresip-core\\)"},
        {"no accounts file", noAccounts, nullptr, "COM1 is a SIP line, but there is no account in .*/accounts"},
        {"comments only", commentsOnly, nullptr, "COM1 is a SIP line, but there is no account in .*/accounts"},
    };
    for (const auto& c : cases) {
        UseUserFolder(c.Home);
        if (c.Path) setenv("PATH", c.Path, 1);
        // The statement runs in a child process, so EndProgram ends only that child, which
        // inherits the variables set above. Status 0 means that row 1 shows the refusal and no
        // line is held, 3 that either failed; the cause is matched against the child's stderr.
        EXPECT_EXIT(
            {
                StartModem();
                bool refused = ScreenRowText(1).find("Can't open comport") == 0 && !PortLineHeld();
                EndProgram(refused ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), c.Cause)
            << c.Name;
        // Index 0 is PATH only because it comes first in Variables; keep that order.
        setenv("PATH", Saved[0].Value.c_str(), 1);
    }
    EXPECT_TRUE(Temp.Names().empty()) << "no private folder was made";
}

// Row 2 as the phone layer shows the line's news, once it holds the words.
bool EchoRowShows(const std::string& words, double seconds = 10) {
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
        PollSipLine();
        // Only the start of the row is compared, so whatever follows the words does not matter.
        if (ScreenRowText(2).substr(0, words.size()) == words) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(SipLine, ANumberTheServiceDoesNotKnowGivesNoCarrierAndTheLineGoesOn) {
    SipService service("18005550142");
    UserSipFolder user(service.Port());
    UseUserFolder(user.Folder);
    Assign(Settings.PhoneNumber, "1-800-555-0199");

    StartModem();
    ASSERT_TRUE(PortLineHeld());
    DialService();
    EXPECT_EQ(ScreenRowText(2).substr(0, 19), "ATDT1-800-555-0199;");
    ASSERT_TRUE(EchoRowShows("NO CARRIER")) << ReadAll(SipLineFolder() + "/baresip.log");
    EXPECT_EQ(ScreenAttribute(1, 2), ScreenAttribute(1, 25 - 23)) << "in the echo's colours";
    // The service sees the number without its dashes.
    EXPECT_TRUE(service.WaitFor("UA not found: 18005550199"));

    // The same line dials the number the service has.
    Assign(Settings.PhoneNumber, "1-800-555-0142");
    HangUp();
    DialService();
    EXPECT_TRUE(EchoRowShows("CONNECT")) << ReadAll(SipLineFolder() + "/baresip.log");
    HangUp();
    // CallEnded looks only at output after the first "Call established", so what the refused call
    // printed before that cannot satisfy this wait.
    EXPECT_TRUE(service.WaitForCallEnd()) << service.Output() << ReadAll(SipLineFolder() + "/baresip.log");
}

}   // namespace
