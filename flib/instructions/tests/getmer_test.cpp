/*
 * Checks GETMER's report on a sentence already read. From the reader's status, the item count and
 * the item values, it flags a required sentence that is missing, a count outside nmin to nmax, and
 * values outside the integer or real range, and raises the error level. Each case fixes the limits
 * against the same four integers and reals, and lists the listing lines it expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/reader/getmer.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"

using namespace zolm;
using test::Session;

namespace {

struct MerCase {
    std::int32_t vtype, nitem, rstat, req, nmin, nmax, ilo, ihi;
    float rlo, rhi;
    // level is the expected ctlerr().highest after the call.
    std::int32_t level;              // the highest level registered (0 none)
    std::vector<const char*> lines;  // listing lines, in order
};

class Getmer : public ::testing::TestWithParam<MerCase> {};

TEST_P(Getmer, Messages) {
    const auto& c = GetParam();
    Session s;
    // The level is reset so that only what this call registers is measured.
    ctlerr().highest = 0;
    // With ilo 5 and ihi 9, the integers 1 and 12 fall outside, giving 2 out of range. With 0.0 to
    // 2.5, the reals -1.0 and 3.0 are the two outside.
    const std::vector<std::int32_t> iv{1, 5, 9, 12};
    const std::vector<float> rv{0.5f, 2.5f, -1.0f, 3.0f};
    GETMER(name8("GROUP"), name8("CODES"), c.vtype, iv, rv, c.nitem, c.rstat, c.req, c.nmin, c.nmax, c.ilo, c.ihi,
           c.rlo, c.rhi);
    EXPECT_EQ(ctlerr().highest, c.level) << s.listing;
    std::size_t at = 0;
    // Each line is searched for from just past the previous match, so the order of the lines is
    // checked too.
    for (const char* line : c.lines) {
        const auto found = s.listing.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << s.listing;
        at = found + 1;
    }
    if (c.lines.empty()) {
        EXPECT_EQ(s.listing.find("ERROR"), std::string::npos) << s.listing;
    }
}

// A missing required sentence, or a range error with req 1, registers level 3. Count and range
// errors with req 0 register 2. A nonzero reader status (5), an empty range (9 to 5) and vtype 3
// produce no message.
INSTANTIATE_TEST_SUITE_P(
    Sentences, Getmer,
    ::testing::Values(MerCase{1, 4, 0, 0, 1, 4, 1, 12, 0, 0, 0, {}},
                      MerCase{1,
                              0,
                              0,
                              1,
                              1,
                              4,
                              1,
                              12,
                              0,
                              0,
                              3,
                              {" ***  ERROR  *** THE CODES    SENTENCE IS REQUIRED IN THE GROUP    PARAGRAPH."}},
                      MerCase{1, 0, 0, 0, 1, 4, 1, 12, 0, 0, 0, {}},
                      MerCase{1, 0, 5, 1, 1, 4, 1, 12, 0, 0, 0, {}},  // a reader fault: no check
                      MerCase{1,
                              4,
                              0,
                              0,
                              1,
                              3,
                              5,
                              9,
                              0,
                              0,
                              2,
                              {" ***  ERROR  *** THE CODES    SENTENCE IN THE GROUP    PARAGRAPH CONTAINS   4",
                               "                 ITEMS.  IT NEEDS AT LEAST   1 AND AT MOST   3 ITEMS.",
                               " ***  ERROR  *** THE CODES    SENTENCE CONTAINS  2 ARGUMENT(S) OUT OF RANGE.",
                               "                 ACCEPTABLE RANGE IS FROM      5 TO      9"}},
                      MerCase{1, 4, 0, 1, 1, 4, 5, 9, 0, 0, 3, {" ARGUMENT(S) OUT OF RANGE."}},
                      MerCase{1, 4, 0, 0, 1, 4, 9, 5, 0, 0, 0, {}},  // empty range: not checked
                      MerCase{2,
                              4,
                              0,
                              0,
                              1,
                              4,
                              0,
                              0,
                              0.0f,
                              2.5f,
                              2,
                              {" ***  ERROR  *** THE CODES    SENTENCE CONTAINS  2 ARGUMENT(S) OUT OF RANGE.",
                               "                 ACCEPTABLE RANGE IS FROM    0.000     TO    2.500"}},
                      MerCase{3, 4, 0, 0, 1, 4, 5, 9, 5.0f, 9.0f, 0, {}}),
    kit_test::case_names([](const MerCase& c) {
        return "type " + std::to_string(c.vtype) + " items " + std::to_string(c.nitem) + " level " +
               std::to_string(c.level);
    }));

}  // namespace
