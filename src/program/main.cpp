#include <cstdio>
#include <cstring>

#include "phone/serial_port.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "program/main_menu.h"
#include "state/kept_edits_offer.h"
#include "state/load_all.h"
#include "program/title_screen.h"

namespace {

constexpr char HelpText[] =
    "Usage: kalvano [--help | --version]\n"
    "\n"
    "Keeps your Marendo fund accounts and stocks, values and prints them, and\n"
    "places touch-tone calls to the VOXA telephone service through a modem.\n"
    "Run it in the folder that holds its files (kv53.cnf, the .ACT and .STK\n"
    "files, kv53.nms, kv53.doc). COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3\n"
    "unless KALVANO_COM1 to KALVANO_COM4 name other devices; KALVANO_LPT1\n"
    "names a printer file or device instead of the system's print spooler.\n"
    "See kv53.doc and kalvano(1).\n";

bool AnsweredOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(HelpText, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kalvano %s\n", KALVANO_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredOption(argc, argv)) return 0;
    ResetConsole();
    // Before the terminal library starts, so that it keeps its hands off them.
    InstallSignalHandlers();
    if (!StartTerminal()) {
        std::fprintf(stderr, "kalvano: %s\n", TerminalStartError());
        return 1;
    }
    InitSerialPort();
    LoadAll();
    KeepEditsIfHungUp();
    OfferKeptEdits();
    ShowTitle();
    MainMenu();
    EndProgram(0);
}
