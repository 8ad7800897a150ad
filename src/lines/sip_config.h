// SPDX-License-Identifier: MIT
// What the SIP line's baresip runs on. The user's baresip folder
// ($HOME/.baresip, or the folder KALVANO_SIP_HOME names) keeps their account
// and settings; baresip runs on a private folder (0700, removed when the line
// closes) holding a link to their accounts and their config without any
// module that takes commands from outside.
#pragma once
#include <string>
#include <string_view>

// The user's baresip folder.
std::string SipUserFolder();
// True when the user's accounts file can be read and holds an account.
bool UserHasSipAccount(const std::string& userFolder);
// The modules beside the program: PREFIX/lib/baresip/modules for
// PREFIX/bin/baresip, else a folder where they are commonly installed; empty
// when none is found.
std::string ModuleFolderOf(const std::string& baresip);
// Makes the private folder (in XDG_RUNTIME_DIR, TMPDIR or /tmp) into folder,
// then links the user's accounts and writes the line's config into it. False
// when it could not be made whole; folder is then empty when nothing was made.
bool PrepareLineFolder(const std::string& userFolder, const std::string& modulePath, std::string& folder);

// --- the parts, for tests ---

// The user's config made safe for the line: every module that takes commands
// from outside is left out, the modules the line needs are added when missing
// (with modulePath when the config names none), the status line is off.
std::string LineConfig(std::string_view userConfig, const std::string& modulePath);
// The config for a user without one: G.711 and, when installed, Opus; ALSA's
// default device.
std::string MinimalLineConfig(const std::string& modulePath, bool withOpus);
// True when an accounts file holds at least one account line.
bool HoldsAccount(std::string_view accounts);
