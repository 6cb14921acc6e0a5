// The new work file's name check and the decision at a paragraph's end.
#include <gtest/gtest.h>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/tests/host_support.h"
#include "hosts/datamgr/dmpara.h"
#include "hosts/datamgr/tests/dm_fixture.h"

namespace zolm::dm {
namespace {

using test::HostCapture;

std::vector<std::string> slot_names() {
    std::vector<std::string> v;
    for (const Name8& n : ws::names(FNAM)) v.emplace_back(name_view(n));
    return v;
}

TEST(DmPara, NfchekFreesOrWarnsAboutAUsedName) {
    for (const std::int32_t mode : {0, 1}) {
        HostCapture cap;
        start_store();
        for (const char* f : {"ONE", "TWO", "ONE"}) add_work_file(f, {{"R", {"A"}}}, 1);
        std::int32_t answer = 0;
        Name8 name = name8("ONE");
        NFCHEK(answer, name, mode);
        EXPECT_EQ(name, name8("ONE"));
        EXPECT_EQ(answer, 1);
        if (mode == 0) {
            // Every slot with the name is freed, silently.
            EXPECT_EQ(slot_names(), (std::vector<std::string>{"-.FILE.-", "TWO", "-.FILE.-"}));
            EXPECT_EQ(cap.listing, "");
        } else {
            // A batch run replaces the first old file after the warning.
            EXPECT_EQ(slot_names(), (std::vector<std::string>{"-.FILE.-", "TWO", "ONE"}));
            EXPECT_NE(cap.listing.find(" *** WARNING *** THE NAME ONE      IS ALREADY USED TO NAME A WORK FILE.\n"),
                      std::string::npos)
                << cap.listing;
            EXPECT_NE(cap.listing.find("                 THE OUTPUT FROM THIS PARAGRAPH WILL REPLACE THE OLD WORK "
                                       "FILE.\n"),
                      std::string::npos)
                << cap.listing;
        }
        // A name not in use passes unchanged.
        name = name8("NEW");
        NFCHEK(answer, name, 1);
        EXPECT_EQ(name, name8("NEW"));
        EXPECT_EQ(answer, 1);
    }
}

TEST(DmPara, AdshadDecidesAndBlanksTheBuffer) {
    HostCapture cap;
    pcunits().errlev() = 3;  // as the run's set-up leaves it
    pbuf().text.assign({'/', 'F', 'I', 'L', 'E'});
    std::int32_t mode = 0, answer = -5;
    ADSHAD(mode, answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(std::string(pbuf().text.begin(), pbuf().text.end()), "     ");
    // After a mistake a batch run takes the error decision, which stops it.
    mode = 1;
    EXPECT_THROW(ADSHAD(mode, answer), StopRun);
}

}  // namespace
}  // namespace zolm::dm
