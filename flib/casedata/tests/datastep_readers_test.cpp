// The data step's readers through the case-reader interface: each input
// kind gives its cases and statuses as the record readers report them, its
// description, and a failure with its status.
#include "flib/casedata/datastep/datastep_readers.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datastep_support.h"
#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/savefile/sf_input.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"
#include "real_records.h"
#include "sf_support.h"

using namespace zolm;
using cases::CaseStatus;

namespace {

struct Step {
    CaseStatus status;
    std::vector<float> x;  // the values after a case (empty: not checked)
};

// Reads the reader's cases until one ends the data, checking each.
void expect_steps(cases::CaseReader& r, std::size_t nvars, const std::vector<Step>& steps) {
    std::vector<float> x(nvars, 0.0f);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        float w = 0.0f;
        EXPECT_EQ(r.next(x, w), steps[i].status) << "case " << i + 1;
        if (!steps[i].x.empty()) {
            EXPECT_EQ(x, steps[i].x) << "case " << i + 1;
            EXPECT_EQ(w, 1.0f) << "case " << i + 1;
        }
    }
}

TEST(DataStepReaders, RawDataKindsGiveTheRecordReadersStatuses) {
    const float m = test::kM;
    struct Case {
        const char* input;                        // the INPUT paragraph's format and file
        std::string data;                         // the text of data.txt
        std::vector<std::vector<float>> records;  // or the records of data.bin
        std::vector<Step> steps;
    };
    const std::vector<Case> table{
        // A bad field is missing; an end-of-data line ends the data.
        {"FORMAT = '(2F4.0)'. FILE = 'data.txt'.",
         "   1   2\n   X   4\nEND\n   5   6\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::read_with_errors, {m, 4}}, {CaseStatus::ended, {}}}},
        // Too many values reject the case; the file's end ends the data.
        {"FORMAT = FREE. FILE = 'data.txt'.",
         "1 2\n3 4 9\n5 6\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::rejected, {}}, {CaseStatus::read, {5, 6}}, {CaseStatus::end, {}}}},
        {"FORMAT = STR. FILE = 'data.txt'.",
         "1 2 3\n4\n",
         {},
         {{CaseStatus::read, {1, 2}}, {CaseStatus::read, {3, 4}}, {CaseStatus::end, {}}}},
        // A record one value short cannot be read.
        {"FORMAT = BIN. FILE = 'data.bin'.",
         "",
         {{1.5f, -2.0f}, {4.0f}},
         {{CaseStatus::read, {1.5f, -2.0f}}, {CaseStatus::failed, {}}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.input);
        test::DataStepRun run;
        run.write("data.txt", c.data);
        test::write_real_records(run.dir + "/data.bin", c.records);
        run.instructions(std::string("/PROBLEM TITLE = 'READERS'.\n/INPUT VARIABLES = 2. ERRORS = 5. ") + c.input +
                         "\n/VARIABLE NAMES = A, B.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        const auto reader = make_datastep_reader(problm().input_kind);
        ASSERT_TRUE(reader->open());
        const cases::DataSet& set = reader->describe();
        EXPECT_EQ(set.kind, 1);
        EXPECT_EQ(set.numbers, (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(set.names, (std::vector<Name8>{name8("A"), name8("B")}));
        expect_steps(*reader, 2, c.steps);
        const bool failed = c.steps.back().status == CaseStatus::failed;
        EXPECT_EQ(reader->status().ok, !failed);
        if (failed) {
            EXPECT_EQ(reader->status().kind, kReadFailure);
            EXPECT_NE(reader->status().message.find("data.bin: case 2: "), std::string::npos)
                << reader->status().message;
        }
        reader->close();
    }
}

// A data file large enough to be read ahead, its fields converted there:
// every case, status, message and the unit's place after the data ended
// are what the ordinary reading gives (the reading ahead stopped at once).
TEST(DataStepReaders, ReadAheadGivesWhatTheOrdinaryReadingGives) {
    std::string data;
    for (int i = 0; i < 30000; ++i) {
        std::string line;
        for (int j = 0; j < 10; ++j) {
            char f[16];
            std::snprintf(f, sizeof f, "%8.3f", ((i * 37 + j * 101) % 100000) / 100.0 - 500.0);
            line += f;
        }
        // Bad fields, a UTF-8 character in a field, a CR LF end, a short
        // record, a blank field, the missing code's rules near 9999.
        if (i == 700) line.replace(8, 8, "  12x.45");
        if (i == 9000) line.replace(16, 8, "  \u00e9.5  ");
        if (i == 9001) line.replace(0, 8, "   12.5\xe9");
        if (i == 12000) line += "\r";
        if (i == 15000) line.resize(30);
        if (i == 15001) line.replace(40, 8, "        ");
        if (i == 15002) line.replace(0, 8, "9999.000");
        if (i == 15003) line += "  beyond";
        data += line + "\n";
        if (i == 20000) data += "/END\n";
    }
    struct Seen {
        std::vector<CaseStatus> status;
        std::vector<float> x;
        // After each case: where the reader stands in the format and on
        // its record, and the column and record count it answers back.
        std::vector<std::int64_t> place;
        std::string listing, next_line;
    };
    std::vector<Seen> seen;
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read the ordinary way");
        test::DataStepRun run;
        run.write("big.dat", data);
        run.instructions(
            "/PROBLEM TITLE = 'AHEAD'.\n/INPUT VARIABLES = 10. ERRORS = 50. FORMAT = '(10F8.3)'. "
            "FILE = 'big.dat'.\n/VARIABLE NAMES = A1, A2, A3, A4, A5, A6, A7, A8, A9, A10. MISSING = 9999.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        const auto reader = make_datastep_reader(problm().input_kind);
        ASSERT_TRUE(reader->open());
        const std::int32_t unit = problm().input_unit;
        if (ahead && !formst().ahead) GTEST_SKIP() << "nothing is read ahead on this machine";
        if (!ahead) run_units().stop_read_ahead(unit);
        Seen s;
        std::vector<float> x(10, 0.0f);
        float w = 0;
        for (CaseStatus st = CaseStatus::read;
             st != CaseStatus::end && st != CaseStatus::ended && s.status.size() < 40000;) {
            st = reader->next(x, w);
            s.status.push_back(st);
            s.x.insert(s.x.end(), x.begin(), x.end());
            const FORMST& fs = formst();
            s.place.insert(s.place.end(),
                           {fs.position, fs.level, fs.leftover, fs.start[0], fs.repeat[0], fs.pass[0], fs.length,
                            fs.reach, fs.last, fs.cut, problm().column, problm().format_cases});
        }
        s.listing = run.listing();
        // The data ended at the end-of-data line: the unit stands after it.
        std::string line;
        EXPECT_EQ(run_units().read_line(unit, line), units::IOS_OK);
        s.next_line = line;
        reader->close();
        seen.push_back(std::move(s));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].status.size(), 20002u);
    EXPECT_EQ(seen[0].status, seen[1].status);
    EXPECT_TRUE(seen[0].x == seen[1].x);
    EXPECT_TRUE(seen[0].place == seen[1].place);
    EXPECT_EQ(seen[0].listing, seen[1].listing);
    EXPECT_NE(seen[0].listing.find("12x.45"), std::string::npos) << seen[0].listing;
    EXPECT_EQ(seen[0].next_line, data.substr(data.find("/END\n") + 5, 80));
    EXPECT_EQ(seen[0].next_line, seen[1].next_line);
}

// The same for a free-format file read ahead (its lines turned into the PC
// set there, its plain lines scanned there): cases, statuses, values,
// messages and the unit's place after the data ended.
TEST(DataStepReaders, FreeFormatReadAheadGivesWhatTheOrdinaryReadingGives) {
    std::string data;
    // Lines the reading ahead leaves to the scan, and plain ones beside
    // them.
    const std::vector<std::string> awkward{
        " 1.5E2 -2.5e-1 3D1 1.5D2 4 5",                         // exponents
        " 12345678 1 2 3 4 5",                                  // eight digits: it may lose some
        " 1.23456789 -0 +7 .5 -.25 6",                          // nine digits, -0, a sign, a point first
        " 999999 -0.00001 000001 1. +.5 -0",                    // six digits, a point last
        "\t1\t2\t3 4 5 6",                                      // tabs
        "1 2 3 4 5 6 7",                                        // one value too many
        "1 2 3 4 5 . 6",                                        // a point alone
        "1 2 3 4 5 -",                                          // a sign alone
        "1 2 3 4 5 1.2.3",                                      // two points
        "1 2 3 4 5 99999999999999999999999999999999999999999",  // past a single's range
    };
    for (int i = 0; i < 40000; ++i) {
        std::string line;
        char value[32];
        for (int j = 0; j < 6; ++j) {
            const double v = ((i * 37 + j * 101) % 100000) / 100.0 - 500.0;
            if (i % 2 == 0) {
                line += " " + std::to_string(v);
            } else {
                std::snprintf(value, sizeof value, " %.3f", v);
                line += value;
            }
        }
        // A bad value, a UTF-8 character, a CR LF end, a record longer than
        // RECLEN, a case on two records, missing values between commas.
        if (i == 700) line += " 12x.45";
        if (i == 9000) line = " 1 2 \u00e9 4 5 6";
        if (i == 12000) line += "\r";
        if (i == 15000) line += std::string(200, ' ') + "7";
        if (i == 15001) line = " 1 2 3\n4 5 6";
        if (i == 15002) line = "1,,3,4,,6";
        if (i >= 20000 && i < 20000 + static_cast<int>(awkward.size())) line = awkward[i - 20000];
        data += line + "\n";
        if (i == 30000) data += "/END\n";
    }
    struct Seen {
        std::vector<CaseStatus> status;
        std::vector<float> x;
        std::string listing, next_line;
    };
    std::vector<Seen> seen;
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read the ordinary way");
        test::DataStepRun run;
        run.write("big.dat", data);
        run.instructions(
            "/PROBLEM TITLE = 'AHEAD'.\n/INPUT VARIABLES = 6. ERRORS = 50. FORMAT = FREE. RECLEN = 120. "
            "FILE = 'big.dat'.\n/VARIABLE NAMES = A1, A2, A3, A4, A5, A6.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        const auto reader = make_datastep_reader(problm().input_kind);
        ASSERT_TRUE(reader->open());
        const std::int32_t unit = problm().input_unit;
        if (!ahead) run_units().stop_read_ahead(unit);
        Seen s;
        std::vector<float> x(6, 0.0f);
        float w = 0;
        for (CaseStatus st = CaseStatus::read;
             st != CaseStatus::end && st != CaseStatus::ended && s.status.size() < 50000;) {
            st = reader->next(x, w);
            if (ahead && s.status.empty() && run_units().last_prepared(unit).work == nullptr)
                GTEST_SKIP() << "nothing is read ahead on this machine";
            s.status.push_back(st);
            s.x.insert(s.x.end(), x.begin(), x.end());
        }
        s.listing = run.listing();
        std::string line;
        EXPECT_EQ(run_units().read_line(unit, line), units::IOS_OK);
        s.next_line = line;
        reader->close();
        seen.push_back(std::move(s));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0].status.size(), 30000u);
    EXPECT_EQ(seen[0].status, seen[1].status);
    EXPECT_TRUE(seen[0].x == seen[1].x);
    EXPECT_EQ(seen[0].listing, seen[1].listing);
    for (const char* said : {"RECORD FOR CASE    701", "CHARACTERS IN CASE NO.   9001", "RECLEN = 261",
                             "CASE NO.  15002 IS DELETED", "RECORD FOR CASE  20008", "CHARACTERS IN CASE NO.  20011"})
        EXPECT_NE(seen[0].listing.find(said), std::string::npos) << said << "\n" << seen[0].listing;
    EXPECT_EQ(seen[0].next_line,
              data.substr(data.find("/END\n") + 5, data.find('\n', data.find("/END\n") + 5) - data.find("/END\n") - 5));
    EXPECT_EQ(seen[0].next_line, seen[1].next_line);
}

// A data file that another program cuts short while it is read: what the
// reader still finds ends the data as it would end a file that short, read
// ahead or not. A case whose records end with the file gives the data
// error; a last record cut inside its line is a short record (its fields
// past the cut blank, so missing) and the data end after it.
TEST(DataStepReaders, FileCutWhileReadEndsTheDataAsTheOrdinaryReadingDoes) {
    // Two records a case, 20,000 cases: 1.6 MB.
    std::string data;
    for (int i = 0; i < 40000; ++i) {
        for (int j = 0; j < 5; ++j) {
            char f[16];
            std::snprintf(f, sizeof f, "%8.2f", ((i * 7 + j * 13) % 1000) / 10.0);
            data += f;
        }
        data += "\n";
    }
    constexpr std::size_t kLine = 41;
    struct Cut {
        const char* where;
        std::size_t size;   // bytes left
        std::size_t cases;  // cases read whole
        CaseStatus last;    // the status that ends the data
        bool note;          // the data error is listed
    };
    const Cut cuts[] = {
        {"between a case's records", 35001 * kLine, 17500, CaseStatus::ended, true},
        {"inside a case's first record", 35000 * kLine + 16, 17500, CaseStatus::ended, true},
        {"inside a case's second record", 35001 * kLine + 16, 17501, CaseStatus::end, false},
        {"between cases", 35000 * kLine, 17500, CaseStatus::end, false},
    };
    for (const Cut& c : cuts) {
        std::vector<std::string> listings;
        for (const bool ahead : {true, false}) {
            SCOPED_TRACE(std::string(c.where) + (ahead ? ", read ahead" : ", read the ordinary way"));
            test::DataStepRun run;
            run.write("big.dat", data);
            run.instructions(
                "/PROBLEM TITLE = 'CUT'.\n/INPUT VARIABLES = 10. FORMAT = '(5F8.2/5F8.2)'. FILE = 'big.dat'.\n"
                "/VARIABLE NAMES = A1, A2, A3, A4, A5, A6, A7, A8, A9, A10.\n/END\n");
            ASSERT_TRUE(run.plinfo()) << run.listing();
            const auto reader = make_datastep_reader(problm().input_kind);
            ASSERT_TRUE(reader->open());
            if (ahead && !formst().ahead) GTEST_SKIP() << "nothing is read ahead on this machine";
            if (!ahead) run_units().stop_read_ahead(problm().input_unit);
            std::vector<float> x(10, 0.0f);
            float w = 0;
            // A few cases first: the file is cut well past what the
            // reading ahead holds (four blocks of a quarter megabyte).
            for (int i = 0; i < 100; ++i) ASSERT_EQ(reader->next(x, w), CaseStatus::read);
            ASSERT_EQ(::truncate((run.dir + "/big.dat").c_str(), static_cast<off_t>(c.size)), 0);
            std::size_t read = 100;
            CaseStatus st = CaseStatus::read;
            for (; read < 30000 && (st = reader->next(x, w)) == CaseStatus::read; ++read) {
            }
            EXPECT_EQ(read, c.cases);
            EXPECT_EQ(st, c.last);
            if (c.last == CaseStatus::end) {
                // The short record's fields past the cut are missing.
                const bool second = std::string(c.where).find("second") != std::string::npos;
                if (second) {
                    EXPECT_EQ(x[7], test::kM);
                }
            }
            const std::string listing = run.listing();
            EXPECT_EQ(listing.find("*** DATA ERROR *** END OF DATA FOUND AT CASE  17501.") != std::string::npos, c.note)
                << listing;
            listings.push_back(listing);
            reader->close();
        }
        if (listings.size() == 2) {
            EXPECT_EQ(listings[0], listings[1]) << c.where;
        }
    }
}

// The data set found on a save file gives its cases with their weights and
// ends at its end; with no data set to read, the reader fails.
TEST(DataStepReaders, SaveFileCasesAndWeights) {
    sftest::SfRun run;
    run.problem({"A", "B"}, "cases.sav", 1, "T1");
    SFTDOT();
    for (auto x : std::vector<std::vector<float>>{{1, 2}, {3, sftest::kM}}) SFDOUT(2.0f, x, 2);
    SFREPO();

    problm() = PROBLM{};
    run.input_from("cases.sav", true, "T1");
    probch().input_file = run.path("cases.sav");
    ASSERT_NE(open_input_data_set(false), 0) << run.listing();
    const auto reader = make_datastep_reader(problm().input_kind);
    ASSERT_TRUE(reader->open());
    const cases::DataSet& set = reader->describe();
    EXPECT_EQ(name_view(set.code), "T1");
    EXPECT_EQ(set.numbers, (std::vector<std::int32_t>{1, 2}));
    std::vector<float> x(2, 0.0f);
    float w = 0.0f;
    for (const std::vector<float>& want : {std::vector<float>{1, 2}, std::vector<float>{3, sftest::kM}}) {
        ASSERT_EQ(reader->next(x, w), CaseStatus::read) << run.listing();
        EXPECT_EQ(x, want);
        EXPECT_EQ(w, 2.0f);
    }
    EXPECT_EQ(reader->next(x, w), CaseStatus::end);
    EXPECT_TRUE(reader->status().ok);

    // The unit gone: SFDINP has nothing to read.
    sfstat().read_unit = 0;
    const auto lost = make_datastep_reader(1);
    ASSERT_TRUE(lost->open());
    EXPECT_EQ(lost->next(x, w), CaseStatus::failed);
    EXPECT_FALSE(lost->status().ok);
    EXPECT_EQ(lost->status().kind, -3);
    EXPECT_NE(lost->status().message.find("cases.sav: case 1: "), std::string::npos) << lost->status().message;
}

}  // namespace
