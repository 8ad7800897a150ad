// SPDX-License-Identifier: MIT
#include "lines/line_kinds.h"

#include "lines/sip_call.h"
#include "lines/tone_line.h"

namespace {

// Name, takes a setting, start, stop, byte, poll, progress, dialing.
constexpr LineKind LineKinds[] = {
    {"sound", false, StartSoundLine, StopToneLine, ToneLineByte, PollSoundLine, SetToneLineProgress, nullptr},
    {"wav:", true, StartWavLine, StopToneLine, ToneLineByte, PollWavLine, SetToneLineProgress, nullptr},
    {"sip", false, StartSipLine, StopSipLine, SipLineByte, PollSipLine, SetSipLineProgress, SetSipLineDialing},
};

}   // namespace

const LineKind* LineKindOf(std::string_view portSetting, std::string_view& setting) {
    for (const LineKind& kind : LineKinds) {
        // A kind that takes a setting matches by its start, so "wav:out" is a wav line; the others
        // must match whole, so "sound2" names no kind.
        if (kind.TakesSetting ? portSetting.substr(0, kind.Name.size()) != kind.Name : portSetting != kind.Name)
            continue;
        // This is a view into portSetting, so the caller's text must outlive it.
        setting = portSetting.substr(kind.Name.size());
        return &kind;
    }
    return nullptr;
}
