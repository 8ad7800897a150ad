// SPDX-License-Identifier: MIT
// Printing end to end: reports and the documentation on the printer device, in
// a report file and through a private print spooler; a failing printer that
// gives the list screen back with its changes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "portfolio/accounts.h"
#include "support/e2e.h"
#include "support/record_files.h"

namespace {

// Prints the account report and the documentation to a device file, to a report file and through
// lp, and compares what arrives with text worked out here. WorkingFiles gives the sessions two
// accounts whose codes must appear only as asterisks. The report written to a file is checked in
// detail and then serves as the expected start of the printer's bytes, followed by
// PrintedDocument's version of the documentation. Failure cases use an unreachable device path and
// an lp that refuses its job. The last test starts a CUPS scheduler of its own and is skipped when
// that cannot be set up.
std::vector<E2eFile> WorkingFiles() {
    return {NamesFile(),
            DocumentationFile(),
            {"kv53.cnf", DefaultSettingsBytes()},
            {"MAIN.ACT", AccountFileBytes({{"012", "Main Growth Fund", "7305516", "1234", 100, 12.5},
                                           {"315", "Income Fund", "X57-680", "98", 100, 12.5}})},
            {"STOCKS.STK", BlankStockFileBytes()}};
}

// What the printer gets for a DOS text file: each line cut to 80 characters and
// ended with CR LF, up to a Ctrl-Z or the end, then one form feed.
std::string PrintedDocument(const std::string& text) {
    // For example, "ab\r\ncd" followed by Ctrl-Z and more text becomes "ab\r\ncd\r\n\f": the
    // Ctrl-Z and what follows it are dropped.
    std::string printed, line;
    size_t i = 0;
    for (; i < text.size() && text[i] != '\x1A'; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF counts as one line end; without this step the LF would add an empty line. A
            // lone CR or LF ends a line too.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            printed += line.substr(0, 80) + "\r\n";
            line.clear();
        } else {
            line += text[i];
        }
    }
    // Only a last line with no line end of its own is added here, so text that ends in a newline
    // gets no extra blank line.
    if (!line.empty()) printed += line.substr(0, 80) + "\r\n";
    return printed + "\f";
}

std::string TodaysDateLine() {
    // Month and day carry no leading zero, so 5 March 2027 reads 3/5/27. tm_mon counts from 0,
    // hence the + 1.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char year[8];
    std::strftime(year, sizeof year, "%y", &local);   // two digits, a leading zero
    return std::string(15, ' ') + std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" + year +
           std::string(10, ' ');
}

void ExpectAccountReport(const std::string& report) {
    EXPECT_EQ(report.substr(0, 2), "\r\n");
    // Comparing with 0 demands that the report begin with this text, not merely contain it.
    EXPECT_EQ(report.find("\r\n" + TodaysDateLine() + "\r\nACCOUNT: MAIN\r\n"), 0u);
    // The four-character code 1234 shows as four asterisks and the two-character 98 in the next
    // row as two. The value is 100 x 12.5 = 1250.00.
    EXPECT_NE(report.find("\r\n 1 012        Main Growth Fund    7305516 ****    100.0  0.00  12.50    1250.00\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\n 2 315             Income Fund    X57-680   **    100.0"), std::string::npos);
    EXPECT_EQ(report.find("1234"), std::string::npos) << "security codes never reach the report";
    // Stops here on a shorter report, because size() - 5 is unsigned and would wrap to a huge
    // offset that makes substr throw.
    ASSERT_GE(report.size(), 5u);
    EXPECT_EQ(report.substr(report.size() - 5), "\r\n\r\n\f");
}

// Must return void because it uses ASSERT macros. A failed one leaves this helper only, not the
// test that called it.
void PrintDocumentation(E2eSession& s) {
    s.Press("F6");
    ASSERT_TRUE(s.WaitForText("    Be sure your printer is set up; press ENTER to begin printing...", 22));
    // Text typed before ENTER must not matter; the ENTER alone starts the printing.
    s.Type("ignored\r");
    ASSERT_TRUE(s.WaitForText("MAIN  MENU", 6));
}

TEST(PrintingEndToEnd, ReportToThePrinterAndToAFileThenTheDocumentationOnFSix) {
    E2eSession s({.Files = WorkingFiles()});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(PrintReportToPrinter(s));
    ASSERT_TRUE(s.WaitForText("Main Growth Fund")) << "the list screen is back";
    ASSERT_TRUE(PrintReportToFile(s, "monthly-report"));
    ASSERT_TRUE(s.WaitForText("Main Growth Fund"));
    ASSERT_TRUE(BackToMainMenu(s));
    PrintDocumentation(s);
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    // The typed name monthly-report is cut to eight characters before .prn is added.
    std::string report = s.Folder().Read("monthly-.prn");
    ExpectAccountReport(report);
    // Both jobs must be on the device in the order they were printed, and the report there must
    // equal the one in the file.
    EXPECT_EQ(s.PrinterBytes(), report + PrintedDocument(ReadSourceFile("data/kv53.doc")));
}

TEST(PrintingEndToEnd, FailingPrinterGivesBackTheListWithItsChangesAndFTenSavesThem) {
    // Declared before the session so that it outlives it, since the saved file is read from it at
    // the end.
    TempFolder folder;
    folder.WriteAll(WorkingFiles());
    // The device path lies in a folder that does not exist, so the printer cannot be opened.
    E2eSession s({.Folder = &folder, .Environment = {{"KALVANO_LPT1", folder.PathOf("no-such-folder/lpt1")}}});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    s.Press("Right");
    s.Press("Right");
    // Two steps right from the marker lead to the description of item 1. The change is not yet
    // saved when the printer fails.
    s.Type("Changed Fund\r");
    ASSERT_TRUE(s.WaitForText("Changed Fund"));
    s.Press("Alt-P");
    ASSERT_TRUE(s.WaitForText("Send data to Printer or File (P/F)? ", 11));
    s.Type("P");
    ASSERT_TRUE(s.WaitForText("Printer error...", 11));
    ASSERT_TRUE(s.WaitForText("Strike any key to continue...", 12));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    EXPECT_TRUE(s.WaitForText("Changed Fund"));
    EXPECT_TRUE(s.ScreenHas("Income Fund"));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    std::string saved = folder.Read("MAIN.ACT");
    // The file holds the full table, not just the two accounts in use, and its first record is
    // item 1.
    ASSERT_EQ(saved.size(), sizeof(FundAccount) * TableSlots);
    FundAccount first;
    std::memcpy(&first, saved.data(), sizeof first);
    EXPECT_EQ(Text(first.Description), "Changed Fund");
}

// A spooler that refuses the job says why on standard error once the
// terminal is given back; the screen says only "Printer error...".
TEST(PrintingEndToEnd, RefusedJobEndsWithTheSpoolersOwnWordsAfterTheTerminalIsBack) {
    TempFolder tools;
    // This lp reads its whole input before it fails, so the program can finish writing the job and
    // meets the exit status rather than a broken pipe.
    tools.Write({"lp", "#!/bin/sh\ncat >/dev/null\necho 'lp: No default destination.' >&2\nexit 1\n"});
    chmod(tools.PathOf("lp").c_str(), 0755);
    const char* path = std::getenv("PATH");
    E2eSession s({.Files = WorkingFiles(),
                  .Environment = {{"KALVANO_LPT1", ""}, {"PATH", tools.Path + ":" + (path ? path : "/usr/bin:/bin")}}});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(PrintReportToPrinter(s));
    ASSERT_TRUE(s.WaitForText("Printer error..."));
    EXPECT_FALSE(s.ScreenHas("No default destination")) << "the screen's text stays as it is";
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("ACCOUNT SCREEN:", 1));
    ASSERT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    // This sequence leaves the terminal's alternate screen. If it was never sent, rfind gives
    // npos, the largest size_t, and the comparison below fails.
    size_t restored = s.Output().rfind("\x1b[?1049l");
    size_t cause = s.Output().find("lp: No default destination. (exit status 1)");
    ASSERT_NE(cause, std::string::npos) << s.ScreenText();
    EXPECT_GT(cause, restored) << "the cause follows the terminal's restore";
}

// --- a print spooler of the test's own ---

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Looks in fixed folders instead of PATH, which often lacks the sbin folders where cupsd and
// lpadmin usually live. An empty result means not found.
std::string FindProgram(const char* name) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        std::string path = std::string(folder) + name;
        if (Executable(path)) return path;
    }
    return "";
}

const char* const CupsExecPaths[] = {"/usr/lib/cups/daemon/cups-exec", "/usr/libexec/cups/daemon/cups-exec"};

// Runs the command with its output thrown away; true when it exits with 0.
bool Run(std::vector<std::string> arguments, const std::vector<std::string>& environment) {
    // execv does not search PATH, so the first argument must be a full path.
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, 0);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // putenv keeps the pointer rather than a copy; the child's strings stay alive until execv
        // replaces the process.
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process, and 127 makes Run return false.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// cupsd in the foreground with its whole world in a temporary folder: its
// configuration, spool, cache, state, logs, a unix socket to listen on, and a
// backend that appends every job to one file. Nothing of the system's own
// printing is touched.
struct PrivateSpooler {
    // The destructor's body stops the scheduler before the members are destroyed, so this folder
    // is still there while cupsd shuts down.
    TempFolder Root;
    // Stays -1 while there is no child to stop, and goes back to -1 once WaitForSocket has seen
    // the child end.
    pid_t Pid = -1;
    std::string Socket;
    std::string Problem;   // why it could not start

    PrivateSpooler() {
        std::string cupsd = FindProgram("cupsd"), lpadmin = FindProgram("lpadmin");
        std::string cupsExec;
        for (const char* path : CupsExecPaths)
            if (Executable(path)) cupsExec = path;
        if (cupsd.empty() || lpadmin.empty() || cupsExec.empty() || FindProgram("lp").empty()) {
            Problem = "the CUPS scheduler and its lp and lpadmin commands are not installed (Debian: cups, cups-bsd)";
            return;
        }
        Socket = Root.PathOf("cups.sock");
        for (const char* folder : {"bin", "bin/daemon", "bin/backend", "spool", "cache", "state", "tmp", "log", "conf"})
            std::filesystem::create_directories(Root.PathOf(folder));
        // ServerBin below points at this private folder, and cupsd starts its backends through the
        // cups-exec it finds there.
        std::filesystem::copy_file(cupsExec, Root.PathOf("bin/daemon/cups-exec"));
        // CUPS passes a job's file as the sixth argument or leaves it out and uses standard input;
        // "${6:--}" turns a missing one into "-", which cat reads as standard input.
        Root.Write({"bin/backend/kvtest", "#!/bin/sh\ncat \"${6:--}\" >> " + Root.PathOf("jobs.out") + "\n"});
        chmod(Root.PathOf("bin/backend/kvtest").c_str(), 0700);   // run as root, not as the lp user
        // Listens on the unix socket alone and asks for no login, so lpadmin can add the queue
        // without a password.
        Root.Write({"conf/cupsd.conf", "Listen " + Socket +
                                           "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                           "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"});
        // A path left out here would fall back to the system's own folders.
        Root.Write({"conf/cups-files.conf",
                    "ServerRoot " + Root.PathOf("conf") + "\nServerBin " + Root.PathOf("bin") + "\nRequestRoot " +
                        Root.PathOf("spool") + "\nCacheDir " + Root.PathOf("cache") + "\nStateDir " +
                        Root.PathOf("state") + "\nTempDir " + Root.PathOf("tmp") + "\nAccessLog " +
                        Root.PathOf("log/access_log") + "\nErrorLog " + Root.PathOf("log/error_log") + "\nPageLog " +
                        Root.PathOf("log/page_log") + "\nPrintcap " + Root.PathOf("printcap") + "\n"});
        Pid = fork();
        if (Pid == 0) {
            int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
            std::string conf = Root.PathOf("conf/cupsd.conf"), files = Root.PathOf("conf/cups-files.conf");
            // With -f cupsd does not detach, so Pid remains the process to wait for and to signal.
            execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (!WaitForSocket()) {
            Problem = "the private scheduler did not start listening on its socket";
            return;
        }
        std::vector<std::string> env = {"CUPS_SERVER=" + Socket};
        // -E after -p enables the queue and lets it accept jobs, and the kvtest scheme selects the
        // backend of that name. The second command makes it the default, for an lp that names no
        // destination.
        if (!Run({lpadmin, "-p", "kvtest", "-E", "-v", "kvtest:/"}, env) || !Run({lpadmin, "-d", "kvtest"}, env))
            Problem = "lpadmin could not add the test queue to the private scheduler";
    }

    ~PrivateSpooler() {
        // kill with -1 would signal every process this user may signal, so it must not be reached
        // without a child.
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        // Polls with WNOHANG to give cupsd time to end by itself; only if it does not is it killed
        // and then waited for without a limit.
        if (PollUntil([&] { return waitpid(Pid, nullptr, WNOHANG) == Pid; })) return;
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
    }

    bool WaitForSocket() {
        bool ended = false;
        // Watching for the child's end as well avoids waiting out the full time when cupsd stops
        // at once, for example over its configuration.
        PollUntil([&] { return std::filesystem::exists(Socket) || (ended = waitpid(Pid, nullptr, WNOHANG) == Pid); });
        // waitpid has already collected the child here, and its number may be reused, so the
        // destructor must not signal it.
        if (ended) Pid = -1;
        return !ended && std::filesystem::exists(Socket);
    }

    // The jobs so far, once at least this many bytes have come through.
    std::string JobsWhenAtLeast(size_t bytes) const {
        // The poll's result is ignored on purpose: after a timeout the caller gets what has
        // arrived, and its comparison shows the difference.
        PollUntil([&] { return Root.Size("jobs.out") >= static_cast<long long>(bytes); });
        return Root.Read("jobs.out");
    }
};

TEST(PrintingEndToEnd, ThroughTheSpoolerReportAndDocumentationArriveByteForByte) {
    // Declared before the session, so the scheduler is stopped only after the session is gone.
    PrivateSpooler spooler;
    if (!spooler.Problem.empty()) GTEST_SKIP() << spooler.Problem;
    TempFolder home;
    // LPDEST and PRINTER are emptied and HOME is a new folder, so that the user's own choice of
    // printer cannot steer lp away from the test queue.
    E2eSession s({.Files = WorkingFiles(),
                  .Environment = {{"KALVANO_LPT1", ""},
                                  {"CUPS_SERVER", spooler.Socket},
                                  {"HOME", home.Path},
                                  {"LPDEST", ""},
                                  {"PRINTER", ""}}});
    ASSERT_TRUE(ReachMainMenu(s));
    ASSERT_TRUE(EnterAccountScreen(s));
    ASSERT_TRUE(PrintReportToFile(s, "copy"));
    ASSERT_TRUE(PrintReportToPrinter(s));
    ASSERT_TRUE(s.WaitForText("Main Growth Fund"));
    ASSERT_TRUE(BackToMainMenu(s));
    PrintDocumentation(s);
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);

    std::string report = s.Folder().Read("copy.prn");
    ExpectAccountReport(report);
    std::string expected = report + PrintedDocument(ReadSourceFile("data/kv53.doc"));
    EXPECT_EQ(spooler.JobsWhenAtLeast(expected.size()), expected);
    // No device file may appear, which shows that the jobs went through the spooler alone.
    EXPECT_FALSE(std::filesystem::exists(s.PrinterPath()));
}

}   // namespace
