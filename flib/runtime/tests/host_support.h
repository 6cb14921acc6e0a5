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
#include "testkit/files.h"

namespace zolm::test {

namespace fs = std::filesystem;

// Makes a fresh directory the current one; goes back and removes it after.
class TempCwd : public testkit::TempCwd {
public:
    TempCwd() : testkit::TempCwd("zolmhost") {}
    fs::path path() const { return testkit::TempCwd::path(); }
    // The directory as /PCSTUFF/ keeps it, with its final "/".
    std::string dir() const { return testkit::TempCwd::path() + "/"; }
    void write(const std::string& name, const std::string& text) const { put(name, text); }
};

using testkit::ScopedEnv;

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
