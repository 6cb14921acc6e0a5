// The reduced data-manager host's set-up: no file banner before the run, no
// page heading line at a page break; the group hosts keep both.
#include <gtest/gtest.h>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/tests/host_support.h"
#include "hosts/compose.h"
#include "hosts/datamgr/dmlist.h"

namespace zolm::hosts {
namespace {

TEST(ReducedHost, NoFileBannerAndNoPageHeading) {
    for (const bool reduced : {false, true}) {
        test::HostCapture cap;
        if (reduced) use_reduced_host(services());
        services().console.file_banner("run.inp", "run.out", "");
        EXPECT_EQ(cap.console.empty(), reduced) << cap.console;
        EXPECT_EQ(services().data_manager.reduced, reduced);

        PCUNITS& u = pcunits();
        u.set_program_code('X', 'A');
        u.print_level() = 3;
        u.page_number() = 1;
        u.page_lines() = 20;
        pcstuff().VIEWMODE = 2;
        PRTPAG();
        EXPECT_EQ(u.page_number(), 2);
        if (reduced) {
            EXPECT_EQ(u.page_lines(), 0);
        }
        EXPECT_EQ(cap.listing.find("Page   2  XA") != std::string::npos, !reduced) << cap.listing;
        if (reduced) {
            EXPECT_EQ(cap.listing, "");
        }
    }
}

}  // namespace
}  // namespace zolm::hosts
