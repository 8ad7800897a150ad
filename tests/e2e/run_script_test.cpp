// SPDX-License-Identifier: MIT
// scripts/run as a new user meets it: both programs the README names are
// built, and its options. A stand-in for cmake records what the script asks of
// it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/e2e.h"

namespace {

void WriteStandInCmake(const TempFolder& tools) {
    tools.Write({"cmake", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/cmake.log\"\n"});
    ASSERT_EQ(chmod(tools.PathOf("cmake").c_str(), 0755), 0);
}

// The exit status of scripts/run with the arguments, run in the folder work
// with the stand-in cmake of tools; its output goes to work's out and err.
int RunScript(const TempFolder& tools, const TempFolder& work, const std::string& arguments) {
    std::string command = "cd " + work.Path + " && PATH=" + tools.Path + ":$PATH bash " KALVANO_SOURCE_DIR
                          "/scripts/run " + arguments + " </dev/null >out 2>err";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunScript, BuildsBothPrograms) {
    TempFolder tools;
    WriteStandInCmake(tools);
    TempFolder work;
    RunScript(tools, work, work.Path);   // the program itself then finds no terminal, or is not there
    std::string log = tools.Read("cmake.log");
    EXPECT_NE(log.find("--build " KALVANO_SOURCE_DIR "/build/release"), std::string::npos) << log;
    EXPECT_NE(log.find("--target kalvano kalvano-data"), std::string::npos) << log;
    EXPECT_TRUE(work.Exists("kv53.nms"));
}

// Help goes to standard output and ends well; an unknown option is a usage
// error. Neither builds anything nor takes the option for a folder.
TEST(RunScript, AnswersItsOptionsWithoutBuilding) {
    struct Case {
        const char* Arguments;
        int Status;
        const char* UsageIn;
    };
    const Case cases[] = {
        {"--help", 0, "out"},
        {"-h", 0, "out"},
        {"--frobnicate", 2, "err"},
        {"-x", 2, "err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        TempFolder tools;
        WriteStandInCmake(tools);
        TempFolder work;
        EXPECT_EQ(RunScript(tools, work, c.Arguments), c.Status) << work.Read("err");
        EXPECT_NE(work.Read(c.UsageIn).find("scripts/run FOLDER"), std::string::npos)
            << "out: " << work.Read("out") << "err: " << work.Read("err");
        EXPECT_FALSE(tools.Exists("cmake.log")) << tools.Read("cmake.log");
        EXPECT_FALSE(work.Exists(c.Arguments));
    }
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
