// SPDX-License-Identifier: MIT
#include "lines/sip_config.h"

#include <cstdlib>
#include <iterator>

#include "platform/files.h"
#include "platform/plain_files.h"

namespace {

// Modules through which something other than this program could place calls:
// network control ports, message brokers, other keyboards and windows.
constexpr std::string_view CommandModules[] = {
    "cons", "ctrl_tcp", "ctrl_dbus", "httpd", "mqtt", "evdev", "gtk", "wincons",
};

// What the line itself drives baresip through: its standard input (stdio), its
// account (account) and its commands (menu).
struct NeededModule {
    std::string_view Name;
    std::string_view Line;
};
constexpr NeededModule NeededModules[] = {
    {"stdio", "module\t\t\tstdio.so"},
    {"account", "module_tmp\t\taccount.so"},
    {"menu", "module_app\t\tmenu.so"},
};

constexpr std::string_view ModuleKeys[] = {"module", "module_tmp", "module_app"};
constexpr std::string_view StatusModeKey = "statmode_default";
constexpr std::string_view StatusModeOff = "statmode_default\toff\t# the line reads this output, nobody sees it";
constexpr std::string_view ModulePathKey = "module_path";

constexpr const char* ModuleFolders[] = {"/lib/baresip/modules", "/lib64/baresip/modules"};
constexpr const char* KnownModuleFolders[] = {"/usr/lib/baresip/modules", "/usr/local/lib/baresip/modules"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first two words of a config line, comments left out.
struct ConfigWords {
    std::string_view Key;
    std::string_view Value;
};

ConfigWords WordsOf(std::string_view line) {
    line = line.substr(0, line.find('#'));
    ConfigWords words;
    size_t i = 0;
    auto word = [&]() {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        return line.substr(start, i - start);
    };
    words.Key = word();
    words.Value = word();
    return words;
}

bool IsModuleKey(std::string_view key) {
    for (std::string_view k : ModuleKeys)
        if (k == key) return true;
    return false;
}

// "ctrl_tcp" of "ctrl_tcp.so" or "/usr/lib/baresip/modules/ctrl_tcp.so".
std::string_view ModuleName(std::string_view file) {
    size_t slash = file.rfind('/');
    if (slash != std::string_view::npos) file = file.substr(slash + 1);
    constexpr std::string_view Suffix = ".so";
    if (file.size() > Suffix.size() && file.substr(file.size() - Suffix.size()) == Suffix)
        file = file.substr(0, file.size() - Suffix.size());
    return file;
}

bool TakesCommands(std::string_view module) {
    for (std::string_view m : CommandModules)
        if (m == module) return true;
    return false;
}

// No config is this long.
constexpr size_t LongestConfig = 1u << 20;

std::string PrivateFolderTemplate() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        if (folder && *folder && IsWritableFolder(folder)) return std::string(folder) + "/kalvano-sip-XXXXXX";
    }
    return "/tmp/kalvano-sip-XXXXXX";
}

}   // namespace

std::string SipUserFolder() {
    const char* chosen = std::getenv("KALVANO_SIP_HOME");
    if (chosen && *chosen) return chosen;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.baresip";
}

bool UserHasSipAccount(const std::string& userFolder) {
    std::string accounts;
    return ReadWholeFile(userFolder + "/accounts", accounts, LongestConfig) == 0 && HoldsAccount(accounts);
}

std::string ModuleFolderOf(const std::string& baresip) {
    std::string program = ResolvedPath(baresip);
    std::string prefix = program.substr(0, program.rfind('/'));
    prefix = prefix.substr(0, prefix.rfind('/'));
    for (const char* folder : ModuleFolders)
        if (IsFolder(prefix + folder)) return prefix + folder;
    for (const char* folder : KnownModuleFolders)
        if (IsFolder(folder)) return folder;
    return "";
}

bool PrepareLineFolder(const std::string& userFolder, const std::string& modulePath, std::string& folder) {
    folder.clear();
    std::string pattern = PrivateFolderTemplate();
    if (!MakePrivateFolder(pattern)) return false;
    folder = pattern;
    std::string userConfig;
    std::string config =
        ReadWholeFile(userFolder + "/config", userConfig, LongestConfig) == 0
            ? LineConfig(userConfig, modulePath)
            : MinimalLineConfig(modulePath, IsFolder(modulePath) && IsReadable(modulePath + "/opus.so"));
    return MakeLink(ResolvedPath(userFolder + "/accounts"), folder + "/accounts") &&
           WriteNewPrivateFile(folder + "/config", config) == NewFile::Written;
}

std::string LineConfig(std::string_view userConfig, const std::string& modulePath) {
    std::string out;
    bool present[std::size(NeededModules)] = {};
    bool hasModulePath = false;
    while (!userConfig.empty()) {
        size_t end = userConfig.find('\n');
        std::string_view line = userConfig.substr(0, end);
        userConfig = end == std::string_view::npos ? std::string_view() : userConfig.substr(end + 1);
        ConfigWords words = WordsOf(line);
        if (IsModuleKey(words.Key)) {
            std::string_view module = ModuleName(words.Value);
            if (TakesCommands(module)) {
                out += "#(left out: it takes commands from outside) ";
                out += line;
                out += '\n';
                continue;
            }
            for (size_t i = 0; i < std::size(NeededModules); ++i)
                if (module == NeededModules[i].Name) present[i] = true;
        }
        if (words.Key == StatusModeKey) continue;
        if (words.Key == ModulePathKey) hasModulePath = true;
        out += line;
        out += '\n';
    }
    out += "\n# What the telephone line needs\n";
    if (!hasModulePath && !modulePath.empty()) out += std::string(ModulePathKey) + "\t\t" + modulePath + "\n";
    for (size_t i = 0; i < std::size(NeededModules); ++i)
        if (!present[i]) out += std::string(NeededModules[i].Line) + "\n";
    out += std::string(StatusModeOff) + "\n";
    return out;
}

std::string MinimalLineConfig(const std::string& modulePath, bool withOpus) {
    std::string config = "# The telephone line's config, for a user without one of their own\n";
    if (!modulePath.empty()) config += std::string(ModulePathKey) + "\t\t" + modulePath + "\n";
    config +=
        "module\t\t\tstdio.so\n"
        "module\t\t\tg711.so\n";
    if (withOpus) config += "module\t\t\topus.so\n";
    config +=
        "module\t\t\talsa.so\n"
        "module_tmp\t\taccount.so\n"
        "module_app\t\tmenu.so\n"
        "audio_player\t\talsa,default\n"
        "audio_source\t\talsa,default\n"
        "audio_alert\t\talsa,default\n";
    config += std::string(StatusModeOff) + "\n";
    return config;
}

bool HoldsAccount(std::string_view accounts) {
    while (!accounts.empty()) {
        size_t end = accounts.find('\n');
        ConfigWords words = WordsOf(accounts.substr(0, end));
        if (!words.Key.empty()) return true;
        accounts = end == std::string_view::npos ? std::string_view() : accounts.substr(end + 1);
    }
    return false;
}
