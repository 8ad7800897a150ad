// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "phone/serial_port.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "portfolio/list_life.h"
#include "program/main_menu.h"
#include "program/own_saves.h"
#include "state/edits_on_disk.h"
#include "state/kept_edits_offer.h"
#include "state/load_all.h"
#include "program/title_screen.h"

namespace {

constexpr char UsageLine[] = "Usage: kalvano [-h | --help] [-V | --version] [FOLDER]\n";

constexpr char HelpText[] =
    "\n"
    "Keeps your Marendo fund accounts and stocks, values and prints them, and\n"
    "places touch-tone calls to the VOXA telephone service through a modem.\n"
    "It works in FOLDER, else in the current folder: the folder of its files\n"
    "(kv53.cnf and the .ACT and .STK files). kv53.nms and kv53.doc are taken\n"
    "from there, else from the installed share/kalvano folder, else from\n"
    "$XDG_DATA_HOME/kalvano. COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3 unless\n"
    "KALVANO_COM1 to KALVANO_COM4 name other devices, or \"sound\", \"wav:FOLDER\"\n"
    "or \"sip\" for a line without a modem. Reports print on the spooler's default\n"
    "printer (lpoptions -d NAME chooses it); KALVANO_LPT1 names a printer file or\n"
    "device instead. NO_COLOR shows every screen in monochrome.\n"
    "\n"
    "  FOLDER         the folder to work in (default: the current folder)\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "See kv53.doc and kalvano(1).\n";

constexpr int UsageError = 2;
constexpr int WriteError = 1;

void PrintHelp() {
    std::fputs(UsageLine, stdout);
    std::fputs(HelpText, stdout);
}

void PrintVersion() { std::printf("kalvano %s\n", KALVANO_VERSION); }

struct CommandOption {
    const char* Short;
    const char* Long;
    void (*Answer)();
};

constexpr CommandOption CommandOptions[] = {
    {"-h", "--help", PrintHelp},
    {"-V", "--version", PrintVersion},
};

const CommandOption* FindOption(const char* argument) {
    for (const CommandOption& option : CommandOptions)
        if (std::strcmp(argument, option.Short) == 0 || std::strcmp(argument, option.Long) == 0) return &option;
    return nullptr;
}

struct CommandLine {
    const CommandOption* Option = nullptr;   // the first one given
    const char* Folder = nullptr;
};

int RefuseArgument(const char* argument) {
    std::fprintf(stderr, "kalvano: unknown argument '%s'\n", argument);
    std::fputs(UsageLine, stderr);
    return UsageError;
}

// An answer that could not be written (a full disk, a closed pipe) is a
// failure, not a silent success.
int AnswerOption(const CommandOption& option) {
    option.Answer();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kalvano: cannot write to standard output: %s\n", std::strerror(errno));
    return WriteError;
}

// The command line is settled before the terminal or any file is looked at:
// an argument the program does not know ends it with the usage line, so a
// mistyped option never starts a session. One argument that is no option is
// the folder to work in (not with -h or -V). Returns the exit code when the
// program ends here, -1 when it goes on.
int AnswerCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const CommandOption* option = FindOption(argv[i]);
        if (option != nullptr) {
            if (line.Option == nullptr) line.Option = option;
        } else if (argv[i][0] == '-' || line.Folder != nullptr) {
            return RefuseArgument(argv[i]);
        } else {
            line.Folder = argv[i];
        }
    }
    if (line.Option != nullptr && line.Folder != nullptr) return RefuseArgument(line.Folder);
    if (line.Option != nullptr) return AnswerOption(*line.Option);
    std::string reason;
    if (line.Folder != nullptr && !EnterFolder(line.Folder, reason)) {
        std::fprintf(stderr, "kalvano: %s: %s\n", line.Folder, reason.c_str());
        std::fputs(UsageLine, stderr);
        return UsageError;
    }
    return -1;
}

}   // namespace

int main(int argc, char** argv) {
    ProtectProcess();
    int answered = AnswerCommandLine(argc, argv);
    if (answered >= 0) return answered;
    // Before any file is touched: one copy of the program owns the folder.
    std::string refusal;
    if (!ClaimFolder(refusal, IsOwnSaveName)) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    ResetConsole();
    // Before the terminal library starts, so that it keeps its hands off them.
    InstallSignalHandlers();
    if (!StartTerminal()) {
        ReleaseFolder();   // a start without a terminal leaves nothing behind
        std::fprintf(stderr, "kalvano: %s\n", TerminalStartError());
        return 1;
    }
    InitSerialPort();
    MonochromeForced = NoColourRequested();
    // The program's lists, for the whole run and its end: wherever it ends,
    // their unsaved edits are kept first.
    static PortfolioLists lists;
    AddExitHandler([] { KeepUnsavedEdits(lists); });
    KeepEditsAsTyped([] { return KeepEditsStep(lists); });
    LoadAll(lists);
    OfferKeptEdits(lists);
    ShowTitle();
    MainMenu(lists);
    EndProgram(0);
}
