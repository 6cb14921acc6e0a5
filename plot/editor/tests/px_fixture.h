// Test support of the plot editor: a scripted screen, both work files open
// on scratch files, and plots stored in them from the plot-file test
// helpers' headers and points.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "flib/outplots/tests/plotfile_support.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "plot/editor/menus/pxinit.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/tests/sx_test_util.h"
#include "sx/tests/sxfile_fixture.h"
#include "testkit/files.h"

namespace px_test {

using namespace zolm;
using zolm::test::header;
using zolm::test::point;
using zolm::test::text;

// The two-plot file written by the batch writer.
inline const std::string kGolden = std::string(ZOLM_SOURCE_DIR) + "/flib/outplots/tests/data/two_plots.plt";

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
    const std::string s = sx_test::read_text_file(path);
    return {s.begin(), s.end()};
}

using sx_test::FileSizeLimit;

// No further file can be opened while it lives.
class NoMoreFiles {
public:
    NoMoreFiles() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        const int next = ::open("/dev/null", O_RDONLY);
        ::close(next);
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(next);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    ~NoMoreFiles() { ::setrlimit(RLIMIT_NOFILE, &old_); }

private:
    rlimit old_{};
};

class PxTest : public sx_test::SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        define_plot_windows();
        std::string failed;
        ASSERT_EQ(open_plot_work_files(failed), 0) << failed;
        PXDEFINI();
    }
    // A new key script, on a screen with the plot program's windows.
    void keys(const std::string& script) {
        start(script);
        define_plot_windows();
    }
    // Stores every header and point of `keep` in the work files.
    void store(const zolm::test::Keep& keep) {
        if (keep.headers.empty()) return;
        for (const auto& h : keep.headers) ASSERT_TRUE(write_header_record(h.Nplot, h));
        std::int32_t rec = 1;
        for (const auto& p : keep.points) ASSERT_TRUE(write_point_record(rec++, p));
        PXPOINT end;
        end.Linecode = 9999;
        ASSERT_TRUE(write_point_record(rec, end));
        pxglobal().Maxplt = static_cast<std::int32_t>(keep.headers.size());
        pxglobal().Maxdata = rec;
    }
    // Whether a row of the screen as it was at key wait `wait` holds text.
    bool shown_at(std::size_t wait, const std::string& text) const {
        for (int r = 0; r < 25; ++r)
            if (row_text(backend->waits.at(wait), r).find(text) != std::string::npos) return true;
        return false;
    }
    // Whether the screen showed text at any key wait.
    bool seen(const std::string& text) const {
        for (std::size_t w = 0; w < backend->waits.size(); ++w)
            if (shown_at(w, text)) return true;
        return false;
    }
    // Answers on the input unit, the console on a file of dir.
    void console(const std::string& answers) {
        dir.put("answers", answers);
        units::OpenSpec in;
        in.file = dir / "answers";
        in.status = units::Status::Old;
        ASSERT_EQ(run_units().open(5, in), 0);
        units::OpenSpec out;
        out.file = dir / "console";
        ASSERT_EQ(run_units().open(6, out), 0);
        pcunits()[5] = 5;
        pcunits()[6] = 6;
    }
    // What the console received.
    std::string console_text() {
        run_units().close(6);
        return sx_test::read_text_file(dir / "console");
    }
    PXHEADER stored(std::int32_t n) {
        PXHEADER h;
        EXPECT_TRUE(read_header_record(n, h));
        return h;
    }
    // The name of a driver file of dir as a driver entry (64 characters)
    // holds it, from a temporary directory of any depth.
    std::string driver_name(const std::string& file) { return testkit::fitting_name(dir, file, 64, in_dir); }
    testkit::TempDir dir;
    std::optional<testkit::ScopedCwd> in_dir;
};

}  // namespace px_test
