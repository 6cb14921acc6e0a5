// Test support of the graphics layer: a scripted screen, a private
// directory for driver and configuration files, and a recording device.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gkit/driver.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/process.h"
#include "plot/graphics/ggrecords.h"
#include "sx/tests/sx_test_util.h"
#include "testkit/files.h"

namespace gg_test {

using namespace zolm;

inline gkit::DevSignature name8(const std::string& s) {
    gkit::DevSignature sig;
    sig.fill(' ');
    std::copy_n(s.begin(), std::min(s.size(), sig.size()), sig.begin());
    return sig;
}

// A driver of the given type and drawable area, 16 pens.
inline gkit::DriverSpec spec(const std::string& name, int type, int maxX, int maxY, int minX = 0, int minY = 0) {
    gkit::DriverSpec s;
    s.name = name8(name);
    s.kind = type;
    s.device = type == 0 ? "SCREEN" : "RECORD";
    s.minX = minX;
    s.minY = minY;
    s.maxX = maxX;
    s.maxY = maxY;
    for (std::size_t i = 0; i < s.penTable.size(); ++i)
        s.penTable[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i, 15));
    return s;
}

// Renders an export as a PNG file with the outside program a reader of it
// would use (Ghostscript for PostScript, hp2xx for HP-GL). Without the
// program there is nothing to check with: the test is marked skipped, with
// a message, and its other checks still count.
inline ::testing::AssertionResult rendered_outside(const std::string& file, const std::string& png, bool postscript) {
    const std::string tool = postscript ? "gs" : "hp2xx";
    if (!kit::find_program(tool)) {
        [&] { GTEST_SKIP() << tool << " is not installed: " << file << " was not rendered"; }();
        return ::testing::AssertionSuccess();
    }
    // hp2xx overflows a buffer on a long name (a deep temporary directory):
    // it is given the names in its working directory, the file's.
    const std::filesystem::path in(file), out(png);
    const auto r = postscript ? kit::run_program(std::vector<std::string>{"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                                                          "-sDEVICE=png16m", "-r30", "-o", png, file})
                              : kit::run_program(std::vector<std::string>{
                                    "/bin/sh", "-c", "cd \"$1\" && exec hp2xx -q -m png -f \"$2\" \"$3\"", "hp2xx",
                                    in.parent_path().string(),
                                    std::filesystem::relative(out, in.parent_path()).string(), in.filename().string()});
    if (!r.succeeded()) return ::testing::AssertionFailure() << tool << " failed: " << r.message;
    std::error_code ec;
    const auto size = std::filesystem::file_size(png, ec);
    if (ec || size <= 100) return ::testing::AssertionFailure() << tool << " made no picture of " << file;
    return ::testing::AssertionSuccess();
}

class GraphicsTest : public sx_test::SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        services().graphics.devices = [this](const gkit::DriverImage&, const std::string& port) {
            ports.push_back(port);
            return std::make_unique<gkit::RecordingDevice>(log);
        };
    }
    // Writes a driver file and returns its name as a driver entry (64
    // characters) holds it, from a temporary directory of any depth.
    std::string driver(const std::string& file, const gkit::DriverSpec& s) {
        const auto bytes = gkit::MakeDriverImage(s);
        dir.put(file, std::string(bytes.begin(), bytes.end()));
        return testkit::fitting_name(dir, file, 64, in_dir);
    }
    // Names a driver file as the entry of device 1..3.
    void entry(int device, const std::string& path, const std::string& port = "CON:") {
        put_text(ggnames().GGdriver[static_cast<std::size_t>(device - 1)], path);
        put_text(ggnames().GGdevcode[static_cast<std::size_t>(device - 1)], port);
    }
    // The screen's text rows from..to, trailing blanks dropped.
    std::vector<std::string> rows(int from, int to) const {
        std::vector<std::string> out;
        for (int r = from; r <= to; ++r) {
            std::string s = row(r);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.push_back(s);
        }
        return out;
    }

    testkit::TempDir dir;
    std::optional<testkit::ScopedCwd> in_dir;
    std::vector<std::string> log;
    std::vector<std::string> ports;
};

}  // namespace gg_test
