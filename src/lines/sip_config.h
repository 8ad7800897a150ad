// SPDX-License-Identifier: MIT
// What the SIP line's baresip runs on. The user's baresip folder
// ($HOME/.baresip, or the folder KALVANO_SIP_HOME names) keeps their account
// and settings; baresip runs on a private folder (0700, removed when the line
// closes) holding a copy of their accounts (removed once baresip has read it)
// and their config with only the modules the line needs.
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
// Makes the private folder into folder: in XDG_RUNTIME_DIR or TMPDIR when it
// is the user's and nobody else may write in it, else in the user's cache
// folder ($XDG_CACHE_HOME, by default ~/.cache);
// then writes the line's accounts and config into it. False
// when it could not be made whole; folder is then empty when nothing was made.
bool PrepareLineFolder(const std::string& userFolder, const std::string& modulePath, std::string& folder);

// --- the parts, for tests ---

// True when the line lets baresip load the module of that name ("g711").
bool IsAllowedSipModule(std::string_view name);
// The user's config made safe for the line, its lines ended at LF or CR as
// baresip reads them: only audio codecs, sound drivers and the line's own
// modules are loaded (any other is left out), the ones the line needs are added when missing
// (with modulePath when the config names none), the status line is off, and
// baresip holds one call at a time (it refuses, busy, a call that comes while
// one stands).
std::string LineConfig(std::string_view userConfig, const std::string& modulePath);
// The config for a user without one: G.711 and, when installed, Opus; ALSA's
// default device.
std::string MinimalLineConfig(const std::string& modulePath, bool withOpus);
// The user's accounts with the line's packet time (10 ms) on each account, in
// place of one the user gave, so that touch-tone events are as short as the keys;
// and without the user's answer mode: baresip answers no call by itself.
std::string LineAccounts(std::string_view accounts);
// True when an accounts file holds at least one account line.
bool HoldsAccount(std::string_view accounts);
