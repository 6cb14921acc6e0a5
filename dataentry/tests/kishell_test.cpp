// The command prompt of data entry: what each typed line asks for, the
// loop ending at "exit" or the end of the input, and printing a file.
#include <gtest/gtest.h>

#include <sstream>

#include "dataentry/logic/kishell.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

TEST(Shell, WhatATypedLineAsksFor) {
    const struct {
        std::string typed;
        ShellAction action;
        const char* text;
    } cases[] = {
        {"exit", ShellAction::exit, ""},
        {"   exit", ShellAction::exit, ""},
        {"EXIT", ShellAction::run, "EXIT"},
        {"exit now", ShellAction::run, "exit now"},
        {"print notes.txt", ShellAction::print, "notes.txt"},
        {"  print   notes.txt more", ShellAction::print, "notes.txt"},
        {"print", ShellAction::print, ""},
        {"print \"sp ace.txt\" more", ShellAction::print, "sp ace.txt"},
        {"print \"sp ace.txt", ShellAction::print, "sp ace.txt"},
        {"print sp ace.txt", ShellAction::print, "sp"},
        {"printer x", ShellAction::run, "printer x"},
        {"ls -l", ShellAction::run, "ls -l"},
        {std::string(79, 'x'), ShellAction::run, ""},
        {"rm -r " + std::string(80, 'd'), ShellAction::too_long, ""},
    };
    for (const auto& c : cases) {
        const ShellLine l = shellline(c.typed);
        EXPECT_EQ(l.action, c.action) << c.typed;
        if (*c.text) {
            EXPECT_EQ(l.text, c.text) << c.typed;
        }
    }
}

TEST(Shell, TheLoopRunsLinesUntilExitOrTheEndOfInput) {
    testkit::TempDir dir;
    testkit::ScopedEnv print("ZOLMPRINT", std::nullopt);
    testkit::ScopedEnv path("PATH", dir.path());  // no print command: the copy is kept
    testkit::ScopedEnv tmp("TMPDIR", dir.path());
    dir.put("notes.txt", "line one\nline two\n");
    // The files by names of the working directory: a line holds 79
    // characters, less than a deep temporary directory's names take.
    const testkit::ScopedCwd in_dir(dir.path());
    std::istringstream in("ls\r\nprint missing.txt\nprint\nprint notes.txt\n" + std::string(100, 'y') +
                          "\nEXIT\n   exit\nnot run\n");
    std::ostringstream out;
    std::vector<std::string> ran;
    dosshell(in, out, [&](const std::string& cmd) { ran.push_back(cmd); });
    EXPECT_EQ(ran, (std::vector<std::string>{"ls", "EXIT"}));
    const std::string shown = out.str();
    EXPECT_EQ(shown.rfind("\n\nTo return to ZOLM Data Entry, type exit\n>", 0), 0u) << shown;
    EXPECT_NE(shown.find(">fopen failed. \"missing.txt\": No such file or directory\n>fopen failed.\n>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("The line is longer than 79 characters.\n"), std::string::npos);
    const auto kept = shown.find(" is in ");
    ASSERT_NE(kept, std::string::npos) << shown;
    const std::string copy = shown.substr(kept + 7, shown.find('\n', kept) - kept - 7);
    EXPECT_EQ(read_text(copy), "line one\nline two\n");

    // Without "exit" the end of the input ends the prompt.
    std::istringstream rest("pwd");
    ran.clear();
    dosshell(rest, out, [&](const std::string& cmd) { ran.push_back(cmd); });
    EXPECT_EQ(ran, std::vector<std::string>{"pwd"});
}

}  // namespace
