// Test support for the converter's flow: each test works in a private
// temporary directory made the current one, since the command file and
// the start-up file are written there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "flib/runtime/base/reset.h"
#include "hosts/tests/host_run.h"
#include "testkit/files.h"

namespace trax_test {

namespace fs = std::filesystem;

using host_test::slurp;
using host_test::spit;

class InTempDir {
public:
    InTempDir() { zolm::reset_library(); }

    const fs::path& dir() const { return dir_; }
    void write(const std::string& name, const std::string& text) const { spit(dir_ / name, text); }
    std::string read(const std::string& name) const { return slurp(dir_ / name); }

    // An executable script in the directory bin/ under name; its body runs
    // under /bin/sh.
    fs::path script(const std::string& name, const std::string& body) const {
        fs::create_directories(dir_ / "bin");
        const fs::path p = dir_ / "bin" / name;
        spit(p, "#!/bin/sh\n" + body + "\n");
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

private:
    testkit::TempCwd cwd_{"zolmtrax"};
    fs::path dir_ = cwd_.path();
};

}  // namespace trax_test
