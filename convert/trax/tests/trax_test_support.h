// Test support for the converter's flow: each test works in a private
// temporary directory made the current one, since the command file and
// the start-up file are written there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "flib/runtime/base/reset.h"
#include "hosts/tests/host_run.h"

namespace trax_test {

namespace fs = std::filesystem;

using host_test::slurp;
using host_test::spit;

class InTempDir {
public:
    InTempDir() : old_(fs::current_path()) {
        char tmpl[] = "/tmp/zolmtraxXXXXXX";
        dir_ = ::mkdtemp(tmpl);
        fs::current_path(dir_);
        zolm::reset_library();
    }
    ~InTempDir() {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(dir_, ec);
    }
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;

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
    fs::path old_;
    fs::path dir_;
};

}  // namespace trax_test
