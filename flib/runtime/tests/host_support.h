// Helpers for the start-up tests: a temporary working directory, scoped
// environment variables and a capture of console lines.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"

namespace zolm::test {

namespace fs = std::filesystem;

// Makes a fresh directory the current one; goes back and removes it after.
class TempCwd {
public:
    TempCwd() {
        old_ = fs::current_path();
        char tmpl[] = "/tmp/zolmhostXXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::current_path(dir_);
    }
    ~TempCwd() {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;

    const fs::path& path() const { return dir_; }
    // The directory as /PCSTUFF/ keeps it, with its final "/".
    std::string dir() const { return dir_.string() + "/"; }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    fs::path old_;
    fs::path dir_;
};

// Sets or unsets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Fresh shared records; console lines, key waits and listing records kept.
class HostCapture {
public:
    HostCapture() {
        reset_library();
        close_run_files();
        FLINIT(kStandardUnits, kMaxKinds);
        BLINIT();
        services().console.line = [this](std::string_view t) {
            console += t;
            console += '\n';
        };
        services().runtime.wait_key = [this] { ++keys; };
        services().runtime.write_record = [this](std::int32_t unit, char cc, std::string_view text) {
            listing += cc;
            listing += text;
            listing += '\n';
            units.push_back(unit);
        };
    }
    ~HostCapture() {
        close_run_files();
        reset_library();
    }
    HostCapture(const HostCapture&) = delete;
    HostCapture& operator=(const HostCapture&) = delete;

    std::string console;
    std::string listing;
    std::vector<std::int32_t> units;
    int keys = 0;
};

}  // namespace zolm::test
