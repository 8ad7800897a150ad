// SPDX-License-Identifier: MIT
// How a port's setting names a kind of line: the whole word, or a word and
// what follows its colon; anything else is a device path.
#include <gtest/gtest.h>

#include <string>

#include "lines/line_kinds.h"

namespace {

TEST(LineKinds, ThePortSettingNamesTheKindAndWhatItIsTold) {
    const struct {
        const char* PortSetting;
        const char* Kind;   // nullptr: a device path
        const char* Told;
    } cases[] = {
        {"sound", "sound", ""},      {"sip", "sip", ""},      {"wav:/tmp/calls", "wav:", "/tmp/calls"},
        {"wav:", "wav:", ""},   // no folder: the line will not start
        {"/dev/ttyS0", nullptr, ""}, {"sounds", nullptr, ""}, {"SIP", nullptr, ""},
        {"wav", nullptr, ""},        {"./sip", nullptr, ""},  {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        std::string_view told = "untouched";
        const LineKind* kind = LineKindOf(c.PortSetting, told);
        if (!c.Kind) {
            EXPECT_EQ(kind, nullptr) << c.PortSetting;
            continue;
        }
        ASSERT_NE(kind, nullptr) << c.PortSetting;
        EXPECT_EQ(kind->Name, c.Kind) << c.PortSetting;
        EXPECT_EQ(told, c.Told) << c.PortSetting;
        EXPECT_TRUE(kind->Start && kind->Stop && kind->Byte) << c.PortSetting;
    }
}

}   // namespace
