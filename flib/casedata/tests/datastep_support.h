// A problem run with the cases written from a list into a free-format data
// file, and the program arrays of a statistical program.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/casedata/datastep/newdat.h"
#include "flib/casedata/datastep/xreads.h"
#include "flib/instructions/tests/para_support.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/services.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/print/prthed.h"

namespace zolm::test {

inline constexpr float kM = 3.2451855e32f;  // 2^108

// The program arrays of the test program and their types.
enum : std::int32_t { DATA = 1, NCNT, SUMW, MEAN, SSD, XMIN, CMIN, XMAX, CMAX, CPD };

struct DataStepRun : ParaRun {
    std::function<kit::DateTime()> kept_clock_ = services().listing.now;

    explicit DataStepRun(int precision = 2) {
        const std::array<Tag, 10> tags{make_tag("DATA"), make_tag("NCNT"), make_tag("SUMW"), make_tag("MEAN"),
                                       make_tag("SSD "), make_tag("XMIN"), make_tag("CMIN"), make_tag("XMAX"),
                                       make_tag("CMAX"), make_tag("CPD ")};
        const std::int32_t r = precision + 1;
        const std::array<std::int32_t, 10> types{2, 2, 2, r, r, 2, 1, 2, 1, r};
        workspace_startup(false, kWorkspaceWords, tags, types);
        services().listing.now = [] {
            kit::DateTime t;
            t.year = 2026, t.month = 12, t.day = 1, t.hour = 9, t.minute = 30;
            return t;
        };
        pcmiss().word[0] = kM;
    }
    ~DataStepRun() { services().listing.now = kept_clock_; }

    // Writes the cases into the run's directory as a data file in free
    // format, one case a line, each value exactly as a float.
    void write_cases(const std::string& name) const {
        std::string text;
        for (const auto& c : cases) {
            for (std::size_t i = 0; i < c.size(); ++i) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%s%.9G", i > 0 ? " " : "", static_cast<double>(c[i]));
                text += buf;
            }
            text += '\n';
        }
        write(name, text);
    }

    NewdatArgs args(bool cpd) const {
        NewdatArgs a;
        a.data = DATA;
        a.count = NCNT;
        a.sumw = SUMW;
        a.mean = MEAN;
        a.ssd = SSD;
        a.smallest = XMIN;
        a.smallest_case = CMIN;
        a.largest = XMAX;
        a.largest_case = CMAX;
        a.cpd = cpd ? CPD : 0;
        a.max_records = 100;
        a.level = 8;
        a.title = "/ TEST DATA STEP/";
        a.precision = 2;
        return a;
    }

    bool newdat(NewdatArgs& a) {
        try {
            NEWDAT(a);
            return true;
        } catch (const StopRun& e) {
            stop_routine = e.routine();
            return false;
        }
    }

    static double dbl(std::int32_t j, std::int32_t i) { return memory().DB((IVLOC(j) + i - 2) * 2 + 1); }
    static float real(std::int32_t j, std::int32_t i) { return memory().RB(IVLOC(j) + i - 1); }
    static std::int32_t integer(std::int32_t j, std::int32_t i) { return memory().IB(IVLOC(j) + i - 1); }

    std::vector<std::vector<float>> cases;
};

}  // namespace zolm::test
