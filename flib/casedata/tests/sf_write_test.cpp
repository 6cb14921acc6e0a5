// The save-file writer: the bytes of a save file against markers written
// out by hand, appending behind an earlier data set, repetitions with the
// sequence number, MISSING substitutes, the default output FORMAT of a
// portable file and the refusal of a file that is not a save file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "flib/casedata/savefile/plinpx.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/missing.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/flunit.h"
#include "formrc_support.h"
#include "sf_support.h"

using namespace zolm;
using namespace zolm::sftest;

namespace {

void write_cases(const std::vector<std::vector<float>>& cases, float weight = 1.0f) {
    for (auto c : cases) SFDOUT(weight, c, static_cast<std::int32_t>(c.size()));
}

Bytes header(std::int32_t kind, std::int32_t n, const std::string& code, const std::string& label) {
    return Data().i(kind).i(n).t(code, 8).t("DATA", 8).t(label, 40).i(0).i(0).b;
}

TEST(SaveFileWriter, NewFileByteForByte) {
    SfRun run;
    run.problem({"A", "B", "C"}, "new.sav", 1);
    SFTDOT();
    write_cases({{1, 2, 3}, {4, kM, -2 * kM}});
    std::vector<float> dropped{9, 9, 9};
    SFDOUT(-1.0f, dropped, 3);  // a negative weight writes nothing
    SFREPO();

    Bytes want;
    append(want, framed(Data().i(-1).b, false));
    append(want, framed(header(1, 3, "S1", "SAVED CASES"), false));
    append(want, framed(Data().i(1).i(1).i(2).i(3).t("A", 8).t("B", 8).t("C", 8).b, true));
    append(want, framed(Data().i(0).f(1).f(1).f(2).f(3).b, true));
    append(want, framed(Data().i(0).f(1).f(4).f(kM).f(-2 * kM).b, true));
    append(want, framed(Data().i(-1).t("EOF EOF EOF EOF ", 16).b, true));
    append(
        want,
        framed(
            Data()
                .i(-2)
                .i(-2)
                .t(std::string(56, ' ').replace(0, 56, "EOF EOF EOF EOF EOF EOF EOF EOF EOF EOF EOF EOF EOF EOF "), 56)
                .i(-2)
                .i(-2)
                .b,
            true));
    const Bytes got = run.file("new.sav");
    EXPECT_EQ(got, want);
    // The markers of the examples: the -1 record, a 72-byte header, a
    // 20-byte open record and the end-of-file record.
    ASSERT_GE(got.size(), 96u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 6), (Bytes{0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x14}));
    EXPECT_EQ(Bytes(got.begin() + 6, got.begin() + 8), (Bytes{0x21, 0x01}));
    EXPECT_EQ(Bytes(got.begin() + 80, got.begin() + 82), (Bytes{0x01, 0x29}));
    EXPECT_EQ(Bytes(got.end() - 78, got.end() - 74), (Bytes{0x23, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(got.end() - 2, got.end()), (Bytes{0x01, 0x31}));
    EXPECT_EQ(tranbk().saved, 2);
    const std::string l = run.listing();
    EXPECT_NE(l.find("ZOLM    FILE HAS BEEN COMPLETED."), std::string::npos) << l;
    EXPECT_NE(l.find("NUMBER OF CASES WRITTEN TO FILE        2"), std::string::npos) << l;
    EXPECT_EQ(sfstat().write_unit, 0);
}

TEST(SaveFileWriter, SecondDataSetReplacesTheEndRecord) {
    SfRun run;
    run.problem({"A", "B"}, "two.sav", 1);
    SFTDOT();
    write_cases({{1, 2}});
    SFREPO();
    const Bytes first = run.file("two.sav");
    // A later run opens the file and writes behind the first data set.
    run.save_to("two.sav", 1, "S2", "SAVED CASES", false);
    SFTDOT();
    write_cases({{3, 4}});
    SFREPO();
    const auto recs = split(run.file("two.sav"));
    ASSERT_EQ(recs.size(), 10u) << run.listing();
    EXPECT_EQ(word(recs[0], 0), -1);
    EXPECT_EQ(word(recs[4], 0), -1);  // end of the first data set
    EXPECT_EQ(recs[5], header(1, 2, "S2", "SAVED CASES"));
    EXPECT_EQ(real(recs[7], 2), 3.0f);
    EXPECT_EQ(word(recs[8], 0), -1);
    EXPECT_EQ(word(recs[9], 0), -2);
    EXPECT_EQ(recs[9].size(), 72u);  // the end-of-file record is the last
    const Bytes now = run.file("two.sav");
    EXPECT_TRUE(std::equal(first.begin(), first.end() - 78, now.begin()));

    // The same CODE, CONTENT and LABEL again: a warning, and written all the same.
    run.save_to("two.sav", 1, "S2", "SAVED CASES", false);
    SFTDOT();
    SFREPO();
    EXPECT_NE(run.listing().find("HAS THE SAME CODE, CONTENT AND LABEL AS A FILE WRITTEN"), std::string::npos);
    EXPECT_EQ(split(run.file("two.sav")).size(), 13u);
}

TEST(SaveFileWriter, FileThatIsNotASaveFileIsLeftAlone) {
    SfRun run;
    const Bytes text = bytes_of("this is a letter\n");
    run.write("letter.txt", text);
    run.problem({"A"}, "letter.txt", 1, "S1", "", false);
    std::int32_t ierr = 0;
    std::vector<Name8> names{name8("A")}, names2 = names;
    SFTOUT(1, 0, 0, {}, names, names2, ierr);
    EXPECT_EQ(ierr, 16);
    EXPECT_EQ(problm().save_unit, 0);
    EXPECT_EQ(sfstat().write_unit, 0);
    EXPECT_EQ(run.file("letter.txt"), text);
    const std::string l = run.listing();
    EXPECT_NE(l.find("IS NOT A ZOLM FILE."), std::string::npos) << l;
    EXPECT_NE(l.find("YOU HAVE SPECIFIED AN INCORRECT FILE NAME."), std::string::npos) << l;

    // An empty file keeps its unit (the error decision may let it be
    // written from its start).
    run.write("empty.sav", {});
    std::string n = run.path("empty.sav");
    std::int32_t unit = -1;
    ASSERT_TRUE(FLOPEN(n, 5, 1, unit));
    std::int32_t u = unit;
    SFTEND(u);
    EXPECT_EQ(u, unit);
}

// What the sync of an addition saw: how often it was called, and the size
// of the file then; a sync told to fail fails with EIO.
struct SyncSeen {
    int calls = 0;
    std::int64_t size = -1;
    bool fail = false;
};
SyncSeen g_sync;

int seen_sync(int fd) {
    ++g_sync.calls;
    struct stat st {};
    if (::fstat(fd, &st) == 0) g_sync.size = st.st_size;
    if (!g_sync.fail) return 0;
    errno = EIO;
    return -1;
}

// A data set added to an existing save file is on the disk before the run
// says it is complete: synced once its records and the end record are all
// written. A sync that fails is a failed write: the addition is taken back,
// the file is as it was, and the listing and the console say so.
TEST(SaveFileWriter, AnAdditionIsSyncedBeforeItIsToldComplete) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "sync fails" : "sync succeeds");
        SfRun run;
        run.problem({"A", "B"}, "add.sav", 1);
        SFTDOT();
        write_cases({{1, 2}});
        SFREPO();
        const Bytes before = run.file("add.sav");
        g_sync = SyncSeen{};
        g_sync.fail = fail;
        sf::set_data_sync(&seen_sync);
        run.save_to("add.sav", 1, "S2", "SAVED CASES", false);
        SFTDOT();
        write_cases({{3, 4}, {5, 6}});
        SFREPO();
        sf::set_data_sync(nullptr);
        const Bytes after = run.file("add.sav");
        const std::string all = run.listing();
        const std::string l = all.substr(all.find("CODE. . . IS     S2"));
        EXPECT_EQ(g_sync.calls, 1);
        if (!fail) {
            // Synced with the whole data set and the end record written.
            EXPECT_EQ(g_sync.size, static_cast<std::int64_t>(after.size()));
            EXPECT_EQ(split(after).size(), 11u);
            EXPECT_EQ(word(split(after).back(), 0), -2);
            EXPECT_NE(l.find("ZOLM    FILE HAS BEEN COMPLETED."), std::string::npos) << l;
            EXPECT_TRUE(lost_output().empty());
            continue;
        }
        EXPECT_GT(g_sync.size, static_cast<std::int64_t>(before.size()));
        EXPECT_EQ(after, before);
        EXPECT_EQ(l.find("HAS BEEN COMPLETED"), std::string::npos) << l;
        EXPECT_NE(l.find("THE OUTPUT FILE COULD NOT BE WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS."),
                  std::string::npos)
            << l;
        EXPECT_NE(l.find(std::strerror(EIO)), std::string::npos) << l;
        ASSERT_EQ(lost_output().size(), 1u);
        EXPECT_NE(lost_output()[0].find(std::strerror(EIO)), std::string::npos) << lost_output()[0];
    }
}

// A problem ended before its data set is finished (the person quit it at
// a page pause, or the error decision skipped it) saves nothing, in every
// form: a data set begun is taken back, one not begun is never opened, the
// file on disk is left as it was (none is made where there was none), and
// the listing says so as for a save that could not be finished. The next
// problem saves as ever.
TEST(SaveFileWriter, ASkippedProblemLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        const char* file;
        std::int32_t kind;
        bool fresh;  // NEW
        bool old;    // a file of the form there already
        bool begun;  // the data set was begun before the problem was ended
    };
    const Case cases[] = {
        {"portable file", "o.por", 6, true, true, true},
        {"portable file not begun", "o.por", 6, true, true, false},
        {"own form, NEW", "o.sav", 1, true, true, true},
        {"own form, added to", "o.sav", 1, false, true, true},
        {"own form, added to, not begun", "o.sav", 1, false, true, false},
        {"binary values", "o.bin", 2, true, true, true},
        {"10F8.3 without NEW", "o.txt", 3, false, true, true},
        {"5G16.6", "o.txt", 4, true, true, true},
        {"portable file where none was", "o.por", 6, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SfRun run;
        run.problem({"A", "B"}, c.file, c.kind, "S1");
        Bytes before;
        if (c.old) {
            SFTDOT();
            write_cases({{1, 2}, {3, 4}});
            SFREPO();
            before = run.file(c.file);
            ASSERT_FALSE(before.empty());
        }
        const std::size_t from = run.listing().size();
        run.save_to(c.file, c.kind, "S2", "SAVED CASES", c.fresh);
        std::int32_t ierr = 0;
        std::vector<Name8> names{name8("A"), name8("B")}, names2 = names;
        if (c.begun) {
            SFTOUT(2, 0, 0, {}, names, names2, ierr);
            ASSERT_EQ(ierr, 0);
            write_cases({{5, 6}});
            skip_rest_of_run();
        } else {
            skip_rest_of_run();
            SFTOUT(2, 0, 0, {}, names, names2, ierr);
            EXPECT_EQ(ierr, 16);
        }
        SFREPO();
        EXPECT_EQ(sfstat().write_unit, 0);
        EXPECT_EQ(problm().save_unit, 0);
        if (c.old) {
            EXPECT_EQ(run.file(c.file), before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(run.path(c.file)));
        }
        for (const auto& e : std::filesystem::directory_iterator(run.path("")))
            EXPECT_FALSE(e.path().filename().string().starts_with(".o.")) << e.path();
        const std::string l = run.listing().substr(from);
        EXPECT_EQ(l.find("HAS BEEN COMPLETED"), std::string::npos) << l;
        EXPECT_NE(l.find(c.old ? "THE OUTPUT FILE COULD NOT BE WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS."
                               : "THE OUTPUT FILE COULD NOT BE WRITTEN.  NO FILE OF THAT NAME IS MADE."),
                  std::string::npos)
            << l;
        EXPECT_NE(l.find("FILE NAME IS     " + run.path(c.file)), std::string::npos) << l;
        ASSERT_EQ(lost_output().size(), 1u);
        EXPECT_NE(lost_output()[0].find("was not written"), std::string::npos) << lost_output()[0];

        // The next problem: the save goes ahead.
        ctlerr().highest = 0;
        ctlerr().stop = false;
        run.save_to(c.file, c.kind, "S3", "SAVED CASES", c.fresh);
        SFTDOT();
        write_cases({{7, 8}});
        SFREPO();
        EXPECT_NE(run.listing().find("HAS BEEN COMPLETED", from), std::string::npos) << run.listing();
        EXPECT_NE(run.file(c.file), before);
        EXPECT_EQ(tranbk().saved, 1);
    }
}

TEST(SaveFileWriter, NewFileKeepsTheOldOneUntilComplete) {
    SfRun run;
    const Bytes old = framed(Data().i(-1).b, false);
    run.write("keep.sav", old);
    run.problem({"A"}, "keep.sav", 1);
    SFTDOT();
    write_cases({{5}});
    EXPECT_EQ(run.file("keep.sav"), old);  // still the old file while the data set is open
    SFREPO();
    EXPECT_EQ(split(run.file("keep.sav")).size(), 6u);
    EXPECT_FALSE(problm().save_new);
}

TEST(SaveFileWriter, RepetitionsWithSequenceNumber) {
    SfRun run;
    run.problem({"A", "B", "C", "D", "E"}, "rep.sav", 1);
    auto& pr = problm();
    pr.nkept = 1;
    pr.append_len = 2;
    pr.nappend = 2;
    pr.nderived = 1;
    ws::assign(ws::KEPT, std::vector<std::int32_t>{1, 2, 3, 4, 5});
    SFTDOT();
    EXPECT_EQ(ws::ints(ws::KEPT), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    write_cases({{1, 2, 3, 4, 5, 6}});
    probop().complete = true;
    write_cases({{1, 2, 3, kM, 5, 6}});  // the second block is incomplete
    SFREPO();
    const auto recs = split(run.file("rep.sav"));
    ASSERT_EQ(recs.size(), 8u);
    EXPECT_EQ(word(recs[1], 1), 5);  // N counts SEQN
    EXPECT_EQ(Bytes(recs[2].end() - 8, recs[2].end()), bytes_of("SEQN    "));
    auto values = [&](const Bytes& r) {
        std::vector<float> v;
        for (std::size_t k = 2; k < r.size() / 4; ++k) v.push_back(real(r, k));
        return v;
    };
    EXPECT_EQ(values(recs[3]), (std::vector<float>{1, 2, 3, 6, 1}));
    EXPECT_EQ(values(recs[4]), (std::vector<float>{1, 4, 5, 6, 2}));
    EXPECT_EQ(values(recs[5]), (std::vector<float>{1, 2, 3, 6, 1}));
    EXPECT_EQ(recs[6].size(), recs[5].size());  // the end record: -1 and six words "EOF "
    EXPECT_EQ(tranbk().saved, 3);
    const std::string l = run.listing();
    for (const char* s : {"THE COMMON VARIABLES SAVED", "THE EXTRA VARIABLES SAVED",
                          "THE APPEND SEQUENCE VARIABLE SAVED", "     5 SEQN", "THE DERIVED VARIABLES SAVED"})
        EXPECT_NE(l.find(s), std::string::npos) << s << l;
}

TEST(SaveFileWriter, MissingSubstitutesAndCompleteCases) {
    SfRun run;
    run.problem({"A", "B", "C"}, "miss.sav", 2);
    auto& pr = problm();
    pr.nkept = 2;
    pr.nsave_missing = 2;
    ws::assign(ws::KEPT, std::vector<std::int32_t>{1, 3});
    ws::assign(ws::KISS, std::vector<float>{-9.0f, 99.0f});
    ws::assign(ws::INTS, std::vector<std::int32_t>{82, 82, -40});
    SFTDOT();
    std::vector<float> x{kM, 5, 2 * kM};
    SFDOUT(1.0f, x, 3);
    EXPECT_EQ(x, (std::vector<float>{kM, 5, 2 * kM}));
    EXPECT_EQ(ws::floats(ws::KISS), (std::vector<float>{-9.0f, 99.0f}));
    // Complete cases only: a character variable at 2M is written, one at M is not.
    pr.nsave_missing = 0;
    probop().complete = true;
    std::vector<float> y{1, 5, 2 * kM}, z{1, 5, kM};
    SFDOUT(1.0f, y, 3);
    SFDOUT(1.0f, z, 3);
    SFREPO();
    const auto recs = split(run.file("miss.sav"));
    ASSERT_EQ(recs.size(), 2u);  // kind 2: values only, no descriptive records
    EXPECT_EQ(real(recs[0], 0), -9.0f);
    EXPECT_EQ(real(recs[0], 1), 99.0f);
    EXPECT_EQ(real(recs[1], 1), 2 * kM);
    EXPECT_NE(run.listing().find("BINARY  FILE HAS BEEN COMPLETED."), std::string::npos);
}

TEST(SaveFileWriter, PortableDefaultFormat) {
    struct Case {
        std::vector<std::int32_t> ints;  // print formats; negative: character
        const char* fout;
    };
    const Case cases[] = {
        {{82, 82, 82}, "(6F13.6)"},
        {{82, -40, 82, 82, 82, 82, 82, 82}, "(F13.6,9X,A4,F13.6,F13.6,F13.6,F13.6/(6F13.6))"},
        {{82, 82, 82, 82, 82, 82, 82, -40}, "(6F13.6/F13.6,9X,A4,F13.6,F13.6,F13.6,F13.6/(6F13.6))"},
    };
    for (const Case& c : cases) {
        SfRun run;
        std::vector<std::string> vars;
        for (std::size_t i = 0; i < c.ints.size(); ++i) vars.push_back("V" + std::to_string(i + 1));
        run.problem(vars, "out.por", 6);
        ws::assign(ws::INTS, c.ints);
        SFTDOT();
        EXPECT_EQ(ws::text(ws::FOUT), c.fout);
        EXPECT_EQ(sfstat().save_form, 5);
        SFREPO();
        const std::string text = read_file(run.path("out.por"));
        const std::string first = text.substr(0, text.find('\n'));
        ASSERT_EQ(first.size(), 80u) << first;
        const std::size_t words = (std::string(c.fout).size() + 3) / 4;
        EXPECT_EQ(first.substr(72), fmt_i(static_cast<std::int64_t>(words), 4) + "   4");
        EXPECT_NE(text.find("\n" + std::string(c.fout)), std::string::npos) << text;
        EXPECT_NE(run.listing().find("USER    FILE HAS BEEN COMPLETED."), std::string::npos);
    }
}

// Variables whose values F13.6 cannot keep get E16.9, as many fields to a
// line as fit in 80 columns, runs of one line with repeat counts; where
// that FORMAT would not fit, every number is E16.9 and runs of one field
// are counted too.
TEST(SaveFileWriter, PortableFormatThatKeepsEveryDigit) {
    struct Case {
        std::size_t nv;
        std::vector<std::int32_t> ints;  // print formats of the first variables; negative: character
        std::int32_t wide_every;         // every k-th variable is wide (1: all)
        std::string fout;                // empty: any FORMAT but the fallback
    };
    const std::string five = "E16.9,E16.9,E16.9,E16.9,E16.9";
    const Case cases[] = {
        {3, {82, 82, 82}, 2, "(F13.6,E16.9,F13.6,(6F13.6))"},
        {6, {82, -40, 82, 82, 82, 82}, 1, "(E16.9,9X,A4,E16.9,E16.9,E16.9/E16.9,(6F13.6))"},
        {130, {}, 1, "(25(" + five + "/)," + five + ",(6F13.6))"},
        {140, {}, 1, "(27(" + five + "/)," + five + ",(6F13.6))"},
        {1000, {}, 1, "(199(" + five + "/)," + five + ",(6F13.6))"},
        // Lines that differ: every number E16.9, fields counted.
        {140, {}, 2, "(27(5E16.9/),5E16.9,(6F13.6))"},
        {2000, {}, 3, "(399(5E16.9/),5E16.9,(6F13.6))"},
        {140, {82, -40}, 2, ""},
    };
    for (const Case& c : cases) {
        SfRun run;
        std::vector<std::string> vars;
        for (std::size_t i = 0; i < c.nv; ++i) vars.push_back("V" + std::to_string(i + 1));
        run.problem(vars, "out.por", 6);
        if (!c.ints.empty()) ws::assign(ws::INTS, c.ints);
        sf::sfwork().wide.clear();
        for (std::int32_t v = 1; v <= static_cast<std::int32_t>(c.nv); ++v)
            if (v % c.wide_every == 0) sf::sfwork().wide.push_back(v);
        SFTDOT();
        const std::string fout = ws::text(ws::FOUT);
        if (!c.fout.empty()) {
            EXPECT_EQ(fout, c.fout) << c.nv;
        }
        EXPECT_NE(fout, "(6F13.6)") << c.nv << " every " << c.wide_every;
        EXPECT_EQ(run.listing().find("WRITTEN F13.6"), std::string::npos) << run.listing();
        // The FORMAT reads back one field a variable, the wide ones E16.9.
        std::vector<std::int32_t> words;
        EXPECT_TRUE(sf::compile_data_format(fout, words)) << fout;
        SFREPO();
    }
}

TEST(SaveFileWriter, OutputFormatLimits) {
    SfRun run;
    run.problem({"A"}, "long.por", 6);
    ws::assign_text(ws::FOUT, "(" + std::string(798, 'X') + ")");  // 800 characters: accepted
    std::int32_t ierr = 0;
    std::vector<Name8> names{name8("A")}, names2 = names;
    SFTOUT(1, 0, 0, {}, names, names2, ierr);
    EXPECT_EQ(ierr, 0);
    SFREPO();
    run.problem({"A"}, "longer.por", 6);
    ws::assign_text(ws::FOUT, "(" + std::string(799, 'X') + ")");
    SFTOUT(1, 0, 0, {}, names, names2, ierr);
    EXPECT_EQ(ierr, 16);
    EXPECT_NE(run.listing().find("OUTPUT FORMAT EXCEEDS 800 CHARACTERS."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(run.path("longer.por")));
}

// The integers of a portable file's descriptive records are I4 fields: a
// data set whose counts do not fit is refused before the file is touched.
// The file there is an older portable file (one of another kind is never
// written).
TEST(SaveFileWriter, PortableCountsBeyondTheirFieldAreRefused) {
    const std::string kOldPort = "   1   1OLD     DATA    " + std::string(40, ' ') + "   0   0   2   4\n   1   1\n";
    struct Case {
        std::int32_t nv;
        bool formats;         // print formats: a record length of 4 per variable
        const char* message;  // nullptr: written
    };
    const Case cases[] = {
        {9999, false, nullptr},
        {10000, false, "THE NUMBER OF VARIABLES IS 10000, BUT A PORT FILE HOLDS AT MOST 9999."},
        {2499, true, nullptr},
        {2500, true, "THE RECORD LENGTH OF THE PRINT FORMATS IS 10000, BUT A PORT FILE HOLDS AT MOST 9999."},
    };
    for (const Case& c : cases) {
        SfRun run;
        run.problem({"A"}, "big.por", 6);
        run.write("big.por", bytes_of(kOldPort));
        if (c.formats) ws::assign(ws::INTS, std::vector<std::int32_t>(static_cast<std::size_t>(c.nv), 82));
        std::vector<Name8> names(static_cast<std::size_t>(c.nv), name8("V")), names2 = names;
        std::int32_t ierr = 0;
        SFTOUT(c.nv, 0, 0, {}, names, names2, ierr);
        SFREPO();
        const std::string text = read_file(run.path("big.por"));
        if (c.message) {
            EXPECT_EQ(ierr, 16) << c.nv;
            EXPECT_NE(run.listing().find(c.message), std::string::npos) << run.listing();
            EXPECT_EQ(text, kOldPort);
            EXPECT_EQ(sfstat().write_unit, 0);
        } else {
            EXPECT_EQ(ierr, 0) << c.nv;
            EXPECT_EQ(text.substr(4, 4), fmt_i(c.nv, 4)) << c.nv;
            EXPECT_EQ(text.find('*'), std::string::npos) << c.nv;
        }
    }
}

// A value too large for its F field takes the form in the field's width
// that reads back as the very same value (fewer decimals, or the exponent
// form); one that no such form gives back is written as asterisks, which
// read back as missing, and the listing counts them.
TEST(SaveFileWriter, ValuesTooWideForTheirFieldComeBackExactlyOrAsAsterisks) {
    SfRun run;
    run.problem({"A", "B", "C", "D", "E", "F"}, "wide.dat", 3);
    SFTDOT();
    write_cases({{1.5f, 12345678.0f, -kM, 99999.0f, 1e10f, -999999.0f}});
    SFREPO();
    EXPECT_EQ(read_file(run.path("wide.dat")), "   1.500****************99999.00.100E+11-999999.\n");
    EXPECT_NE(run.listing().find("2 VALUES DID NOT FIT THE FIELDS OF THE OUTPUT FORMAT."), std::string::npos)
        << run.listing();
}

// The missing codes M, 2M and -2M read back from a portable file as the same
// code, never as a number: M as asterisks, 2M and -2M as a power of ten
// beyond 2M where the field has room for it, else as asterisks (missing).
TEST(SaveFileWriter, MissingCodesReadBackAsCodesInEveryFieldWidth) {
    const std::vector<std::string> fields{"F3.0", "F4.1", "F5.1", "F6.1", "F8.3", "F10.4", "F20.2"};
    struct Case {
        float code;
        std::vector<float> back;  // per field
    };
    const float m = kM, hi = 2 * kM, lo = -2 * kM;
    const Case cases[] = {
        {m, {m, m, m, m, m, m, m}},
        {hi, {m, m, hi, hi, hi, hi, hi}},
        {lo, {m, m, m, lo, lo, lo, lo}},
    };
    std::string format = "(";
    for (const auto& f : fields) format += f + (&f == &fields.back() ? ")" : ",");
    std::vector<std::string> lines;
    {
        SfRun run;
        run.problem({"A", "B", "C", "D", "E", "F", "G"}, "codes.por", 6);
        ws::assign_text(ws::FOUT, format);
        SFTDOT();
        for (const Case& c : cases) write_cases({std::vector<float>(fields.size(), c.code)});
        SFREPO();
        std::istringstream in(read_file(run.path("codes.por")));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_GE(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& line = lines[lines.size() - std::size(cases) + i];
        // Each field through the case reader with its own descriptor.
        std::size_t col = 0;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::size_t w = std::stoul(fields[k].substr(1));
            test::ReaderBench b;
            b.format("(" + fields[k] + ")");
            b.data = {line.substr(col, w)};
            col += w;
            ASSERT_EQ(b.formrc(1), kCaseRead) << line << " " << fields[k];
            EXPECT_EQ(b.x[0], cases[i].back[k]) << line << " " << fields[k];
        }
    }
}

// A value that is no number (an infinity, NaN) is written in every text
// form as the missing code, which the next problem reads back as missing,
// never as a word its reader refuses; an A field keeps a text's four bytes
// even when they spell such a value.
TEST(SaveFileWriter, ValuesThatAreNoNumberAreWrittenAsMissing) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::string text("AB\x80\xFF", 4);  // the bytes of a NaN
    float text_value;
    std::memcpy(&text_value, text.data(), 4);
    struct Form {
        std::int32_t kind;
        const char* write;  // the output FORMAT of kind 5
        const char* read;
    };
    const Form forms[] = {{3, "", "(3F8.3)"}, {4, "", "(3G16.6)"}, {5, "(I12,E14.5,F10.2,A4)", "(I12,E14.5,F10.2)"}};
    for (const Form& f : forms) {
        std::string line;
        {
            SfRun run;
            run.problem({"A", "B", "C", "D"}, "odd.dat", f.kind);
            if (f.kind == 5) ws::assign_text(ws::FOUT, f.write);
            SFTDOT();
            write_cases({{inf, -inf, std::numeric_limits<float>::quiet_NaN(), text_value}});
            SFREPO();
            line = read_file(run.path("odd.dat"));
        }
        for (const char* word : {"Inf", "inf", "NaN", "nan"})
            EXPECT_EQ(line.find(word), std::string::npos) << f.kind << ": " << line;
        if (f.kind == 5) {
            EXPECT_NE(line.find(text), std::string::npos) << line;
        }
        test::ReaderBench b(3);
        b.format(f.read);
        b.data = {line.substr(0, line.find('\n'))};
        ASSERT_EQ(b.formrc(1), kCaseRead) << f.kind << ": " << line;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(is_missing(b.x[i], kM)) << f.kind << ": " << line;
    }
}

TEST(SaveFileWriter, PlinpxLines) {
    SfRun run;
    std::vector<Name8> names;
    for (const char* n : {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"}) names.push_back(name8(n));
    const std::vector<std::int32_t> list{9, 8, 1, 2, 3, 4, 5, 6, 7};
    PLINPX(1, 3, 5, 7, list, names);
    PLINPX(1, 1, 5, 0, list, names);
    EXPECT_EQ(run.listing(),
              "     1 N1           2 N2           3 N3           4 N4           5 N5      \n"
              "     6 N6           7 N7      ");
}

}  // namespace
