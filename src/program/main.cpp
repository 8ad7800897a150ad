// SPDX-License-Identifier: MIT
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
#include "program/main_menu.h"
#include "state/kept_edits_offer.h"
#include "state/load_all.h"
#include "program/title_screen.h"

namespace {

constexpr char UsageLine[] = "Usage: kalvano [-h | --help] [-V | --version]\n";

constexpr char HelpText[] =
    "\n"
    "Keeps your Marendo fund accounts and stocks, values and prints them, and\n"
    "places touch-tone calls to the VOXA telephone service through a modem.\n"
    "Run it in the folder that holds its files (kv53.cnf and the .ACT and .STK\n"
    "files); kv53.nms and kv53.doc are taken from there, else from the installed\n"
    "share/kalvano folder, else from $XDG_DATA_HOME/kalvano. COM1 to COM4 are\n"
    "/dev/ttyS0 to /dev/ttyS3 unless KALVANO_COM1 to KALVANO_COM4 name other\n"
    "devices, or \"sound\", \"wav:FOLDER\" or \"sip\" for a line without a modem;\n"
    "KALVANO_LPT1 names a printer file or device instead of the system's\n"
    "print spooler; NO_COLOR shows every screen in monochrome.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "See kv53.doc and kalvano(1).\n";

constexpr int UsageError = 2;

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

// The command line is settled before the terminal or any file is looked at:
// an argument the program does not know ends it with the usage line, so a
// mistyped option never starts a session. Returns the exit code when the
// program ends here, -1 when it goes on.
int AnswerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (FindOption(argv[i]) != nullptr) continue;
        std::fprintf(stderr, "kalvano: unknown argument '%s'\n", argv[i]);
        std::fputs(UsageLine, stderr);
        return UsageError;
    }
    if (argc < 2) return -1;
    FindOption(argv[1])->Answer();
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    ProtectProcess();
    int answered = AnswerCommandLine(argc, argv);
    if (answered >= 0) return answered;
    // Before any file is touched: one copy of the program owns the folder.
    std::string refusal;
    if (!ClaimFolder(refusal)) {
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
    LoadAll();
    KeepEditsIfHungUp();
    OfferKeptEdits();
    ShowTitle();
    MainMenu();
    EndProgram(0);
}
