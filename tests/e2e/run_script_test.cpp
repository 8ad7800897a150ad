// SPDX-License-Identifier: MIT
// scripts/run as a new user meets it: both programs the README names are
// built. A stand-in for cmake records what the script asks of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/e2e.h"

namespace {

TEST(RunScript, BuildsBothPrograms) {
    TempFolder tools;
    tools.Write({"cmake", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/cmake.log\"\n"});
    ASSERT_EQ(chmod(tools.PathOf("cmake").c_str(), 0755), 0);
    TempFolder work;
    std::string command = "PATH=" + tools.Path + ":$PATH bash " KALVANO_SOURCE_DIR "/scripts/run " + work.Path +
                          " </dev/null >/dev/null 2>&1";
    std::system(command.c_str());   // the program itself then finds no terminal, or is not there
    std::string log = tools.Read("cmake.log");
    EXPECT_NE(log.find("--build " KALVANO_SOURCE_DIR "/build/release"), std::string::npos) << log;
    EXPECT_NE(log.find("--target kalvano kalvano-data"), std::string::npos) << log;
    EXPECT_TRUE(work.Exists("kv53.nms"));
}

// What the README tells a new user of the first start is what the program
// takes (the stories answer each question with a letter and Enter), as the
// manual page says.
TEST(Readme, SaysThatEachFirstStartQuestionTakesALine) {
    for (const char* document : {"README.md", "man/kalvano.1"}) {
        std::string text = ReadSourceFile(document);
        for (char& c : text)
            if (c == '\n') c = ' ';
        EXPECT_NE(text.find("Y and Enter"), std::string::npos) << document;
        EXPECT_EQ(text.find("Y creates"), std::string::npos) << document;
    }
}

}   // namespace
