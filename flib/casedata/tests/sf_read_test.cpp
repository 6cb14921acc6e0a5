// Written, then read back: data sets of kinds 1 to 4 on a save file and a
// portable file, a matrix data set, the search by CODE and the directory.
#include <gtest/gtest.h>

#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/casedata/savefile/sfmatrix.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/wsarrays.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/iostat.h"
#include "sf_support.h"

using namespace zolm;
using namespace zolm::sftest;

namespace {

// The arguments of one SFOPEN call. nvars goes in as room (100) and comes back as the count found,
// so a Search is reset with Search{} before it runs again.
struct Search {
    std::int32_t weight = -1, nvars = 100;
    std::vector<std::int32_t> positions;
    std::vector<Name8> names, file_names;
    std::int32_t run() { return SFOPEN(nvars, positions, names, file_names, weight); }
};

// Three cases of three values. 1e7 cannot be compared exactly after the portable write, hence the
// tolerance below.
const std::vector<std::vector<float>> kCases{{1.5f, 1, -3}, {2.5f, 2, kM}, {1e7f, 1, 0.125f}};

// The two flags choose the kind: neither gives 1, grouping 2, formats 3, both 4. Each kind is
// written and read in binary and portable form.
TEST(SaveFileRoundTrip, KindsOneToFour) {
    struct Case {
        bool grouped, formats;
        std::int32_t kind;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 3}, Case{true, true, 4}}) {
        for (const bool binary : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (binary ? " binary" : " portable"));
            SfRun run;
            run.problem({"A", "B", "C"}, "rt.sav", binary ? 1 : 6, "RT", "ROUND TRIP");
            if (c.grouped) group_b();
            // Three format words stored so the read can show them restored from the file.
            if (c.formats) ws::assign(ws::INTS, std::vector<std::int32_t>{82, 10, 93});
            // The header comes first, then each case at weight 2, and SFREPO closes; SFDOUT only
            // runs between SFTDOT and SFREPO.
            SFTDOT();
            for (auto x : kCases) SFDOUT(2.0f, x, 3);
            SFREPO();

            // Problem state and the grouping and format arrays are cleared, so every value checked
            // afterwards must come from the file.
            problm() = PROBLM{};
            for (const std::int32_t j : {-16, -17, -18, -19, static_cast<std::int32_t>(ws::INTS)}) ws::resize(j, 0);
            run.input_from("rt.sav", binary, "rt");
            Search s;
            ASSERT_EQ(s.run(), 0) << run.listing();
            EXPECT_EQ(s.nvars, 3);
            EXPECT_EQ(s.positions, (std::vector<std::int32_t>{1, 2, 3}));
            EXPECT_EQ(s.names, (std::vector<Name8>{name8("A"), name8("B"), name8("C")}));
            EXPECT_EQ(name_view(probch().input_content), "DATA");
            EXPECT_EQ(std::string(probch().input_label.begin(), probch().input_label.begin() + 10), "ROUND TRIP");
            EXPECT_EQ(sfstat().read_nvars, 3);
            if (c.grouped) {
                EXPECT_EQ(ws::ints(-16), (std::vector<std::int32_t>{0, 3, 0, 0}));
                EXPECT_EQ(ws::floats(-18), (std::vector<float>{2, 2, 1, 2}));
                EXPECT_EQ(ws::names(-19)[3], name8("HIGH"));
            }
            if (c.formats) {
                const auto ints = ws::ints(ws::INTS);
                ASSERT_GE(ints.size(), 3u);
                EXPECT_EQ(std::vector<std::int32_t>(ints.begin(), ints.begin() + 3),
                          (std::vector<std::int32_t>{82, 10, 93}));
            }
            std::vector<std::vector<float>> got;
            std::vector<float> x(3);
            // SFDINP gives kind 0 for each case and -1 at the data set's end, which must come
            // after exactly three cases.
            if (binary) {
                float w = 0;
                std::int32_t kind = 0;
                for (;;) {
                    SFDINP(w, x, x, s.positions, kind, 3);
                    if (kind != 0) break;
                    EXPECT_EQ(w, 2.0f);
                    got.push_back(x);
                }
                EXPECT_EQ(kind, -1);
            } else {
                // The data records through the data format the file carries.
                std::vector<std::int32_t> words;
                // FORM holds the data format text restored from the file. Its compiled words drive
                // a FormatReader on the input unit until read returns nonzero.
                ASSERT_TRUE(sf::compile_data_format(ws::text(ws::FORM), words)) << ws::text(ws::FORM);
                sf::UnitChannel channel(problm().input_unit);
                cases::FormatReader fr(words, channel, kM);
                while (fr.read(3, x) == 0) got.push_back(x);
            }
            ASSERT_EQ(got.size(), kCases.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const float want = kCases[i][k];
                    // Large values lose exactness in portable text: for 1e7 the allowed error is
                    // 1e7 × 1e-6 = 10, while smaller values must match exactly.
                    if (binary || std::fabs(want) < 1e6f) {
                        EXPECT_EQ(got[i][k], want) << i << "," << k;
                    } else {
                        EXPECT_NEAR(got[i][k], want, std::fabs(want) * 1e-6) << i << "," << k;
                    }
                }
            }
        }
    }
}

// Three data sets on one file: ONE has no cases (SFREPO with no SFDOUT), while TWO and THREE hold
// one case of two values each.
TEST(SaveFileRoundTrip, SearchScoresAndDirectory) {
    SfRun run;
    run.problem({"A", "B"}, "three.sav", 1, "ONE", "FIRST");
    SFTDOT();
    SFREPO();
    for (const char* code : {"TWO", "THREE"}) {
        run.save_to("three.sav", 1, code, "LABEL", false);
        SFTDOT();
        std::vector<float> x{1, 2};
        SFDOUT(1.0f, x, 2);
        SFREPO();
    }
    run.input_from("three.sav", true, "THREE");
    // With the label OTHER, the set coded THREE matches on code but not label. The search returns
    // 1 and leaves the read unit at 0.
    std::copy_n("OTHER", 5, probch().input_label.begin());
    Search s;
    EXPECT_EQ(s.run(), 1);  // only the LABEL differed for THREE
    EXPECT_EQ(sfstat().read_unit, 0);
    // A blank label lets the same search succeed.
    probch().input_label.fill(' ');
    s = Search{};
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(name_view(probch().input_code), "THREE");
    std::int32_t largest = 0;
    SFTOFC(100, s.positions, s.names, largest);
    // Each data set holds two variables, so the largest count in the directory is 2.
    EXPECT_EQ(largest, 2);
    const std::string l = run.listing();
    for (const char* want : {"DATA SET NUMBER   3", "CODE. . . IS     THREE", "NUMBER OF DATA RECORDS IS          0",
                             "NUMBER OF DATA RECORDS IS          1", "--------- ZOLM FILE DIRECTORY -----------"})
        EXPECT_NE(l.find(want), std::string::npos) << want << l;
}

TEST(SaveFileRoundTrip, InputDescriptionMarksTheWordsThatDiffer) {
    SfRun run;
    probch().input_code = name8("THREE");
    probch().input_content = name8("DATA");
    // Nothing is read. The words that differ from the input are marked NOT, which also raises the
    // error level to 3.
    SFIRPT(5);
    const std::string l = run.listing();
    EXPECT_NE(l.find("CODE. . . IS NOT THREE"), std::string::npos) << l;
    EXPECT_NE(l.find("CONTENT . IS     DATA"), std::string::npos) << l;
    EXPECT_NE(l.find("LABEL . . IS NOT"), std::string::npos) << l;
    EXPECT_EQ(ctlerr().highest, 3);
}

// Covariances 4, 1, 9 with deviations 2 and 3 come back as correlations: 4/(2·2) = 1, 1/(2·3) =
// 1/6, 9/(3·3) = 1. Sample sizes 10 and 30 give the harmonic mean 2/(1/10 + 1/30) = 15.
TEST(SaveFileRoundTrip, MatrixDataSet) {
    SfRun run;
    run.problem({"X", "Y"}, "cov.sav", 1, "COV", "MATRIX");
    probch().save_content = name8("CORR");
    const std::vector<std::int32_t> list{1, 2};
    std::vector<Name8> names{name8("X"), name8("Y")}, names2(2);
    std::int32_t ierr = 0;
    SFTOUT(2, 0, 0, list, names, names2, ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<float> c{4, 1, 9}, vb{7, 8}, s{2, 3}, ns{10, 30}, sw{10, 30};
    std::vector<float> r(2);
    SFCVOU(c, 2, 0, 0.0f, vb, s, r, 1, ns, sw);  // the correlation form
    EXPECT_EQ(sfstat().write_unit, 0);

    run.input_from("cov.sav", true, "COV");
    probop().raw_data = false;
    Search srch;
    ASSERT_EQ(srch.run(), 0) << run.listing();
    std::vector<float> x(2), buf(4), swo(2), nso(2);
    std::vector<double> m(3), vbo(2), sd(2);
    std::vector<std::int32_t> map(2);
    std::int32_t special = -1, df = -1;
    float d1 = 0;
    SFCRID(2, 2, x, buf, m, srch.positions, list, map, vbo, sd, swo, nso, pcunits().listing_unit(), special, df, names,
           d1, 0);
    // The middle entry is compared with the float quotient widened to double, not with the exact
    // double 1/6.
    EXPECT_EQ(m, (std::vector<double>{1.0, static_cast<double>(1.0f / 6.0f), 1.0}));
    EXPECT_EQ(sd, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(vbo, (std::vector<double>{7.0, 8.0}));
    EXPECT_EQ(nso, ns);
    EXPECT_EQ(special, 1);
    EXPECT_EQ(df, 15);  // harmonic mean of 10 and 30
    EXPECT_NE(run.listing().find("HARMONIC MEAN OF SAMPLE SIZES     15"), std::string::npos) << run.listing();
}

// A two-variable matrix data set written by SFCVOW (second group given) or
// SFCVOU (none), then found again for reading.
struct MatrixFile {
    SfRun run;
    const std::vector<std::int32_t> list{1, 2};
    std::vector<Name8> names{name8("X"), name8("Y")};
    Search srch;
    std::vector<float> x = std::vector<float>(2), buf = std::vector<float>(4), m = std::vector<float>(3),
                       vb = std::vector<float>(2), sd = std::vector<float>(2), sw = std::vector<float>(2),
                       ns = std::vector<float>(2);
    std::vector<std::int32_t> map = std::vector<std::int32_t>(2);
    std::int32_t special = -1, df = -1;
    float d1 = 0;

    // The members are the reader's output buffers for two variables, with special and df at -1 so
    // that a write shows. stride sets the spacing of sample sizes and weights in the written
    // arrays.
    MatrixFile(bool second, std::int32_t stride) {
        run.problem({"X", "Y"}, "cov.sav", 1, "COV", "MATRIX");
        probch().save_content = name8("CORR");
        std::vector<Name8> names2(2);
        std::int32_t ierr = 0;
        SFTOUT(2, 0, 0, list, names, names2, ierr);
        EXPECT_EQ(ierr, 0);
        // Sample sizes and sums of weights at every stride-th element.
        std::vector<float> n(static_cast<std::size_t>(2 * stride)), w(n.size()), w2(n.size());
        for (std::size_t j = 0; j < 2; ++j) {
            n[j * static_cast<std::size_t>(stride)] = w[j * static_cast<std::size_t>(stride)] = 10.0f + 20.0f * j;
            w2[j * static_cast<std::size_t>(stride)] = 40.0f + 10.0f * j;
        }
        const std::vector<float> c{4, 1, 9}, b{7, 8}, s{2, 3}, b2{17, 18}, s2{5, 6};
        std::vector<float> r(2);
        // SFCVOW also writes the second group's means, deviations and weights; SFCVOU writes none.
        if (second) {
            SFCVOW(c, 2, 0, 0.0f, b, s, r, stride, n, w, b2, s2, w2);
        } else {
            SFCVOU(c, 2, 0, 0.0f, b, s, r, stride, n, w);
        }
        EXPECT_EQ(sfstat().write_unit, 0);
        run.input_from("cov.sav", true, "COV");
        probop().raw_data = false;
        EXPECT_EQ(srch.run(), 0) << run.listing();
    }

    // Outputs of the second group, with single at -1 until the read sets it.
    struct Second {
        std::vector<float> vb2 = std::vector<float>(2), sd2 = std::vector<float>(2), sw2 = std::vector<float>(2);
        float d2 = 0;
        std::int32_t single = -1;
    } second;
    void read_with_second_group() {
        auto& g = second;
        SFCWIN(2, 2, x, buf, m, srch.positions, list, map, vb, sd, sw, ns, pcunits().listing_unit(), special, df, names,
               d1, 0, g.vb2, g.sd2, g.sw2, g.d2, g.single);
    }
};

TEST(SaveFileRoundTrip, SinglePrecisionMatrixWithSecondGroup) {
    MatrixFile f(true, 2);
    f.read_with_second_group();
    const auto& [vb2, sd2, sw2, d2, single] = f.second;
    EXPECT_EQ(f.m, (std::vector<float>{1.0f, 1.0f / 6.0f, 1.0f}));
    EXPECT_EQ(f.sd, (std::vector<float>{2, 3}));
    EXPECT_EQ(f.vb, (std::vector<float>{7, 8}));
    // Stride 2: sample sizes from every second element, sums of weights only
    // for the first variable, so the complete-case rule gives the degrees
    // of freedom.
    EXPECT_EQ(f.ns, (std::vector<float>{10, 30}));
    EXPECT_EQ(f.sw, (std::vector<float>{10, 0}));
    EXPECT_EQ(f.special, 0);
    EXPECT_EQ(f.df, 10);
    // single is 0 because the file carried its own second group, whose values (5, 6; 17, 18; 40,
    // 50) differ from the first group's.
    EXPECT_EQ(single, 0);
    EXPECT_EQ(sd2, (std::vector<float>{5, 6}));
    EXPECT_EQ(vb2, (std::vector<float>{17, 18}));
    EXPECT_EQ(sw2, (std::vector<float>{40, 50}));
    EXPECT_EQ(d2, 40.0f);
}

TEST(SaveFileRoundTrip, SinglePrecisionMatrixWithoutSecondGroup) {
    MatrixFile f(false, 1);
    f.read_with_second_group();
    const auto& [vb2, sd2, sw2, d2, single] = f.second;
    // With no second group on the file, single is 1 and the second outputs equal the first.
    EXPECT_EQ(single, 1);
    EXPECT_EQ(sd2, f.sd);
    EXPECT_EQ(vb2, f.vb);
    EXPECT_EQ(sw2, f.sw);
    EXPECT_EQ(d2, f.d1);
    // Stride 1 and every sum of weights set: the table and the harmonic mean.
    EXPECT_EQ(f.special, 1);
    EXPECT_EQ(f.df, 15);
    const std::string l = f.run.listing();
    // The table lists each variable's sample size and sum of weights, 10 and 30.
    for (const char* want :
         {"\nINPUT CORRELATION OR COVARIANCE MATRIX COMPUTED WITH MISSING DATA.\n",
          "\n   1 X                  10.           10.000\n", "\n   2 Y                  30.           30.000\n",
          "HARMONIC MEAN OF SAMPLE SIZES     15"})
        EXPECT_NE(l.find(want), std::string::npos) << want << "\n" << l;
}

TEST(SaveFileRoundTrip, SinglePrecisionReaderRefusesAVariableNotOnTheFile) {
    MatrixFile f(false, 1);
    // The file holds two variables, so asking for variable 3 is refused with an error at level 3.
    const std::vector<std::int32_t> wanted{1, 3};
    SFCRIN(3, 2, f.x, f.buf, f.m, f.srch.positions, wanted, f.map, f.vb, f.sd, f.sw, f.ns, pcunits().listing_unit(),
           f.special, f.df, f.names, f.d1, 0);
    EXPECT_NE(f.run.listing().find("*** ERROR *** VARIABLE    3 WAS LISTED AS TO BE USED BUT IS"), std::string::npos)
        << f.run.listing();
    EXPECT_EQ(ctlerr().highest, 3);
}

// Every character of a portable file's data line was written by its
// FORMAT: a line holding more than the FORMAT reads from it (fewer fields
// than variables, so that the case's next values would come from the
// following line, or more fields than variables) is no case. Blanks after
// the fields, and a case the FORMAT spreads over several lines, are read.
TEST(PortableCases, ALineHoldingMoreThanItsFormatReadsIsRefused) {
    // In the first case the format reads 16 columns per line for 3 variables, yet the line holds
    // 24, so it is refused before any case. In the third, one case is read before XX trails the
    // second line. In the fourth, each case's third value comes from the following line.
    const struct {
        const char* format;
        std::int64_t nv;
        const char* lines;
        std::vector<std::vector<float>> cases;  // read before the refusal (or the end)
        bool refused;
    } table[] = {
        {"(F8.6,F8.6)", 3, "1.0000002.0000003.000000\r\n4.0000005.0000006.000000\r\n", {}, true},
        {"(3F8.6)", 2, "1.0000002.0000003.000000\n", {}, true},
        {"(2F8.6)", 2, "1.0000002.000000\n3.0000004.000000XX\n", {{1, 2}}, true},
        {"(F8.6,F8.6)", 3, "1.0000002.000000\n3.000000\n4.0000005.000000\n6.000000\n", {{1, 2, 3}, {4, 5, 6}}, false},
        {"(3F8.6)", 2, "1.0000002.000000\n4.0000005.000000   \n", {{1, 2}, {4, 5}}, false},
        {"(2F4.0/F4.0)", 3, "   1   2\n   3\n", {{1, 2, 3}}, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::string(c.format) + " for " + std::to_string(c.nv) + ": " + c.lines);
        std::vector<std::int32_t> words;
        ASSERT_TRUE(sf::compile_data_format(c.format, words));
        // The lines come from memory rather than a unit, through a ByteChannel.
        kit::MemorySource src{std::string_view(c.lines)};
        cases::ByteChannel channel(src, false);
        cases::FormatReader fr(words, channel, kM);
        std::vector<std::vector<float>> got;
        std::vector<float> x;
        int st = 0;
        while ((st = fr.read(c.nv, x)) == units::IOS_OK) got.push_back(x);
        EXPECT_EQ(got, c.cases);
        if (c.refused) {
            EXPECT_EQ(st, units::IOS_FORMAT);
        } else {
            EXPECT_EQ(st, units::IOS_END);
            // At the end, x is left empty rather than holding a partial case.
            EXPECT_TRUE(x.empty());
        }
    }
}

}  // namespace
