// A run of the standard paragraph readers as a host runs them: the run's
// services installed, the listing written to a file through the unit table,
// the instructions read from a file on unit 5, a fresh workspace and fresh
// problem records, and data files completed in the run's directory. The listing is compared with a golden file in which
// the run's directory reads "<DIR>".
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/trace.h"
#include "flib/runtime/tests/run_units_support.h"
#include "platform/units/units.h"
#include "testkit/files.h"

namespace zolm::test {

inline std::string read_file(const std::string& name) { return testkit::read_text(name); }

class ParaRun {
public:
    explicit ParaRun(const char* code = "XD") {
        reset_library();
        pcunits().set_program_code(code[0], code[1]);
        workspace_startup(false, kWorkspaceWords, {}, {});
        pcmiss().word[0] = 1.0e30f;
        test::use_run_units();
        FLINIT(kStandardUnits, kMaxKinds);
        // The run's time base after every reading of the clock: a stop
        // reports no CPU time, as in a run that crossed midnight.
        trace().TIMBAS = 24 * 60 * 60 * 100;  // a day in hundredths
        EXPECT_TRUE(put_text(pcstufx().DATPATH, dir)) << dir;
        units::OpenSpec listing;
        listing.file = dir + "/run.out";
        listing.carriage_control = true;
        run_units().open(pcunits().listing_unit(), listing);
        BLINIT();
    }
    ~ParaRun() { reset_library(); }
    ParaRun(const ParaRun&) = delete;
    ParaRun& operator=(const ParaRun&) = delete;

    // Writes a file into the run's directory.
    void write(const std::string& name, const std::string& text) const { testkit::write_text(dir + "/" + name, text); }

    // The instructions, read from a file on unit 5.
    void instructions(const std::string& text) {
        write("run.inp", text);
        units::OpenSpec in;
        in.file = dir + "/run.inp";
        in.status = units::Status::Old;
        run_units().open(5, in);
    }

    // Runs PLINFO once; false when the run stopped.
    bool plinfo() {
        try {
            PLINFO();
            return true;
        } catch (const StopRun& e) {
            stop_routine = e.routine();
            return false;
        }
    }

    // The listing so far, with the directory replaced.
    std::string listing() const {
        run_units().flush(pcunits().listing_unit());
        std::string s = read_file(dir + "/run.out");
        for (std::size_t p; (p = s.find(dir)) != std::string::npos;) s.replace(p, dir.size(), "<DIR>");
        return s;
    }

    // Compares the listing with the golden file (ZOLM_UPDATE_GOLDEN=1
    // rewrites it).
    void expect_golden(const std::string& name) const {
        const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
        const std::string got = listing();
        if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(path) << got;
        EXPECT_EQ(got, read_file(path)) << "golden file " << name;
    }

    testkit::TempDir tmp{"zolm-para"};
    std::string dir = tmp.path();
    std::string stop_routine;
};

}  // namespace zolm::test
