// SPDX-License-Identifier: MIT
#include "lines/sip_config.h"

#include <cstdlib>
#include <iterator>

#include "platform/files.h"
#include "platform/plain_files.h"

namespace {

// The only modules the line lets baresip load from the user's config: audio
// codecs, the sound drivers and sources, and what the line drives baresip
// through (below). Anything else (control ports, message brokers, other
// keyboards and windows, whatever comes next) could place calls for someone
// other than this program.
constexpr std::string_view AllowedModules[] = {
    // codecs
    "g711", "g722", "g7221", "g726", "opus", "amr", "l16", "gsm", "ilbc", "isac", "speex", "codec2", "silk", "mpa",
    "aac",
    // sound drivers and sources
    "alsa", "pulse", "pulseaudio", "pipewire", "oss", "jack", "portaudio", "sndio", "ausine", "aufile",
    // the line's own
    "stdio", "account", "menu",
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

// Settings the line makes in place of the user's.
struct LineSetting {
    std::string_view Key;
    std::string_view Line;
};
constexpr LineSetting LineSettings[] = {
    {"statmode_default", "statmode_default\toff\t# the line reads this output, nobody sees it"},
    // baresip refuses a call that comes while one stands (busy): the line's own is the one.
    {"call_max_calls", "call_max_calls\t\t1\t# the line's own call, no other"},
};
constexpr std::string_view ModulePathKey = "module_path";

constexpr const char* ModuleFolders[] = {"/lib/baresip/modules", "/lib64/baresip/modules"};
constexpr const char* KnownModuleFolders[] = {"/usr/lib/baresip/modules", "/usr/local/lib/baresip/modules"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first two words of a config line, a comment left out unless told.
struct ConfigWords {
    std::string_view Key;
    std::string_view Value;
};

ConfigWords WordsOf(std::string_view line, bool withoutComment = true) {
    if (withoutComment) line = line.substr(0, line.find('#'));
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

bool IsLineSetting(std::string_view key) {
    for (const LineSetting& setting : LineSettings)
        if (setting.Key == key) return true;
    return false;
}

std::string LineSettingsText() {
    std::string text;
    for (const LineSetting& setting : LineSettings) text += std::string(setting.Line) + "\n";
    return text;
}

bool Allowed(std::string_view module) {
    for (std::string_view m : AllowedModules)
        if (m == module) return true;
    return false;
}

// Takes the next line off the text: baresip ends a line at CR as well as at
// LF (a CR LF is one end).
std::string_view NextLine(std::string_view& text) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
    } else {
        bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return line;
}

// A touch-tone event lasts at least twelve packets in baresip (nine of the
// key, three of its end), whatever the key's own length: 240 ms at its
// default of 20 ms a packet, longer than a key and its gap at the usual
// S11 of 70. At 10 ms the events keep a modem's pace from S11 = 60 up.
constexpr std::string_view LinePacketTime = "10";

// Account parameters the line decides in place of the user's: the packet
// time, and the answer mode, left out so that baresip answers no call by
// itself (nor with early media) whatever the user's account says.
struct LineParameter {
    std::string_view Start;
    std::string_view Value;   // empty: the parameter is left out
};
constexpr LineParameter LineParameters[] = {{";ptime=", LinePacketTime}, {";answermode=", ""}};

// No config is this long.
constexpr size_t LongestConfig = 1u << 20;

constexpr char PrivateFolderName[] = "/kalvano-sip-XXXXXX";

// The user's cache folder, made (0700) when missing.
std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/') return MakeUsableFolder(cache) ? cache : "";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return "";
    std::string folder = std::string(home) + "/.cache";
    return MakeUsableFolder(folder) ? folder : "";
}

// Inside a folder of the user's that nobody else may write in, so nobody else
// can put their own folder in the private one's place: XDG_RUNTIME_DIR or
// TMPDIR when they are such, else the user's cache folder; empty when none is.
std::string PrivateFolderTemplate() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        std::string safe = folder && *folder ? OwnClosedFolder(folder) : "";
        if (!safe.empty() && IsWritableFolder(safe)) return safe + PrivateFolderName;
    }
    std::string cache = CacheFolder();
    std::string safe = cache.empty() ? "" : OwnClosedFolder(cache);
    return safe.empty() ? "" : safe + PrivateFolderName;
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
    return ReadWholeFile(userFolder + "/accounts", accounts, LongestConfig) && HoldsAccount(accounts);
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
    if (pattern.empty() || !MakePrivateFolder(pattern)) return false;
    folder = pattern;
    std::string userConfig, userAccounts;
    std::string config =
        ReadWholeFile(userFolder + "/config", userConfig, LongestConfig)
            ? LineConfig(userConfig, modulePath)
            : MinimalLineConfig(modulePath, IsFolder(modulePath) && IsReadable(modulePath + "/opus.so"));
    return ReadWholeFile(userFolder + "/accounts", userAccounts, LongestConfig) &&
           WriteNewPrivateFile(folder + "/accounts", LineAccounts(userAccounts)) == NewFile::Written &&
           WriteNewPrivateFile(folder + "/config", config) == NewFile::Written;
}

std::string LineAccounts(std::string_view accounts) {
    std::string out;
    while (!accounts.empty()) {
        std::string_view line = NextLine(accounts);
        if (WordsOf(line).Key.empty()) {   // a comment or a blank line
            out += line;
            out += '\n';
            continue;
        }
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        // The user's own parameters give way to the line's (the parameters
        // follow the address's closing ">").
        std::string account(line);
        size_t address = account.find('>');
        size_t from = address == std::string::npos ? 0 : address;
        for (const LineParameter& p : LineParameters) {
            for (size_t own = account.find(p.Start, from); own != std::string::npos; own = account.find(p.Start, from))
                account.erase(own, account.find(';', own + 1) - own);
        }
        for (const LineParameter& p : LineParameters)
            if (!p.Value.empty()) account += std::string(p.Start) + std::string(p.Value);
        out += account + '\n';
    }
    return out;
}

std::string LineConfig(std::string_view userConfig, const std::string& modulePath) {
    std::string out;
    bool present[std::size(NeededModules)] = {};
    bool hasModulePath = false;
    while (!userConfig.empty()) {
        std::string_view line = NextLine(userConfig);   // between CR and LF, as baresip reads them
        ConfigWords words = WordsOf(line);
        if (IsModuleKey(words.Key)) {
            // baresip ends a value at a blank only ("g711.so#x" is a module of that
            // name), and the loader takes a file's name up to a NUL.
            std::string_view value = WordsOf(line, false).Value;
            std::string_view module = ModuleName(value.substr(0, value.find('\0')));
            if (!Allowed(module)) {
                out += "#(left out: the telephone line loads no such module) ";
                out += line;
                out += '\n';
                continue;
            }
            for (size_t i = 0; i < std::size(NeededModules); ++i)
                if (module == NeededModules[i].Name) present[i] = true;
        }
        if (IsLineSetting(words.Key)) continue;
        if (words.Key == ModulePathKey) hasModulePath = true;
        out += line;
        out += '\n';
    }
    out += "\n# What the telephone line needs\n";
    if (!hasModulePath && !modulePath.empty()) out += std::string(ModulePathKey) + "\t\t" + modulePath + "\n";
    for (size_t i = 0; i < std::size(NeededModules); ++i)
        if (!present[i]) out += std::string(NeededModules[i].Line) + "\n";
    out += LineSettingsText();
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
    config += LineSettingsText();
    return config;
}

bool IsAllowedSipModule(std::string_view name) { return Allowed(name); }

bool HoldsAccount(std::string_view accounts) {
    while (!accounts.empty())
        if (!WordsOf(NextLine(accounts)).Key.empty()) return true;
    return false;
}
