// Portable files of every width and kind of variable, written by each
// writer of the package's portable file and read back by each reader: 1 to
// 40 variables, numbers only, a text first, texts among the numbers and a
// long text, in 1, 2 and 7 cases. In process: the host's codec (the writer
// of SAVE ... PORT and of the data manager), ki's port-file writer and the
// file an earlier writer left with an empty record after a case that fills
// its first record, read by the package's portable-file reader (the data
// manager, the plot program, the directory listing) and by ki's import.
// Through the programs themselves: a sample of widths, each program's
// writer against each program's reader, and the data manager's SPSS and
// SAS files read by GNU PSPP and pandas where they are installed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/logic/kiimport.h"
#include "dataentry/store/kiport.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "dataentry/tests/kirun.h"
#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/format.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm;

constexpr float kMissing = 0x1p108f;

enum class Shape { numbers, text_first, texts_among, long_text };
constexpr Shape kShapes[] = {Shape::numbers, Shape::text_first, Shape::texts_among, Shape::long_text};

const char* shape_name(Shape s) {
    switch (s) {
        case Shape::numbers:
            return "numbers";
        case Shape::text_first:
            return "text first";
        case Shape::texts_among:
            return "texts among";
        case Shape::long_text:
            return "long text";
    }
    return "";
}

// Whether value k (from 0) of n is a text (a long text is values 1 to 3,
// the four-character pieces of one twelve-character text).
bool is_text(Shape s, int k, int n) {
    switch (s) {
        case Shape::numbers:
            return false;
        case Shape::text_first:
            return k == 0;
        case Shape::texts_among:
            return k % 4 == 1;
        case Shape::long_text:
            return n >= 4 ? k >= 1 && k <= 3 : k == 0;
    }
    return false;
}

double number(int c, int k) { return (k % 2 ? -1 : 1) * ((c + 1) * 1000.0 + k + 0.25); }
std::string text(int c, int k) {
    return {static_cast<char>('A' + k % 26), static_cast<char>('a' + c % 26), static_cast<char>('0' + k / 10 % 10),
            static_cast<char>('0' + k % 10)};
}

// The data FORMAT the host gives a portable file of these variables: six
// F13.6 fields to a line, 9X,A4 for a text, the lines up to the last that
// holds a text written out and (6F13.6) after them.
std::string host_format(Shape s, int n) {
    std::string out = "(";
    std::size_t kept = 0;
    for (int g = 0; g < n; g += 6) {
        const std::size_t start = out.size();
        bool marked = false;
        for (int k = g; k < g + 6; ++k) {
            const bool t = k < n && is_text(s, k, n);
            marked = marked || t;
            out += std::string(t ? "9X,A4" : "F13.6") + (k < g + 5 ? "," : "/");
        }
        if (marked) {
            kept = out.size();
        } else {
            out.resize(start);
            out += "6F13.6/";
        }
    }
    if (kept == 0) return "(6F13.6)";
    out.resize(kept);
    return out + "(6F13.6))";
}

// A portable file as the host's codec writes it; empty_records: as the
// writer of earlier releases did, an empty record at a "/" after the last value.
std::string codec_file(Shape s, int n, int cases, bool empty_records) {
    cases::DataSet d;
    d.kind = 1;
    d.values = n;
    d.code = name8("SHAPE");
    d.content = name8("DATA");
    d.label.fill(' ');
    for (int k = 0; k < n; ++k) {
        d.numbers.push_back(k + 1);
        d.names.push_back(name8("V" + std::to_string(k + 1)));
    }
    std::string format = host_format(s, n);
    format.resize((format.size() + 3) / 4 * 4, ' ');
    d.format_words = static_cast<std::int32_t>(format.size() / 4);
    kit::MemorySource out;
    cases::ByteChannel c(out, false);
    EXPECT_EQ(cases::write_portable_description(c, d), 0);
    EXPECT_EQ(cases::write_format_text(c, format), 0);
    units::Format f;
    EXPECT_EQ(units::compile_format(format, f), 0) << format;
    cases::TextWriter w;
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < cases; ++i) {
        for (int k = 0; k < n; ++k) {
            if (is_text(s, k, n)) std::memcpy(&values[static_cast<std::size_t>(k)], text(i, k).data(), 4);
            else values[static_cast<std::size_t>(k)] = static_cast<float>(number(i, k));
        }
        EXPECT_EQ(w.write_values(c, f, values, kMissing, !empty_records), 0);
    }
    return std::string(out.bytes().begin(), out.bytes().end());
}

// The same cases written by ki from a data file: a number with two
// decimals, a text of four characters, a long text of twelve.
std::string ki_file(Shape s, int n, int cases, const fs::path& dir) {
    using namespace zolm::ki;
    DataFile f;
    f.name = (dir / "shape").string();
    std::vector<int> first;  // the first value of each variable
    for (int k = 0; k < n;) {
        Variable v = mkvar("v" + std::to_string(k + 1), 0);
        first.push_back(k);
        if (is_text(s, k, n)) {
            int len = 1;
            while (s == Shape::long_text && k + len < n && is_text(s, k + len, n)) ++len;
            v.type = kText;
            v.length = 4 * len;
            k += len;
        } else {
            v.decimals = 2;
            ++k;
        }
        f.vars.push_back(v);
    }
    f.reclen = setslots(f);
    CaseStore store;
    EXPECT_EQ(store.isnew((dir / "SHAPE.KIA").string(), f.reclen, dir.string(), ".TMP"), 1);
    for (int c = 0; c < cases; ++c) {
        std::string rec(static_cast<std::size_t>(f.reclen), ' ');
        for (std::size_t j = 0; j < f.vars.size(); ++j) {
            const Variable& v = f.vars[j];
            const auto at = static_cast<std::size_t>(v.slot);
            rec[at] = 2;
            if (v.type == kText) {
                std::string t;
                for (int p = 0; p < v.length / 4; ++p) t += text(c, first[j] + p);
                rec.replace(at + 1, t.size(), t);
            } else {
                auto bits = std::bit_cast<std::uint64_t>(number(c, first[j]));
                for (std::size_t i = 1; i <= 8; ++i, bits >>= 8) rec[at + i] = static_cast<char>(bits & 0xff);
            }
        }
        EXPECT_EQ(store.isapp(rec), 1);
    }
    const auto text_out = port_text(f, &store, {}, kit::now());
    EXPECT_TRUE(text_out) << text_out.message();
    return text_out ? *text_out : std::string();
}

// What a reader gave back: the cases, each value as its text ("T:Abcd" or
// the number to two decimals).
using Cases = std::vector<std::vector<std::string>>;

std::string shown_number(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

Cases wanted(Shape s, int n, int cases) {
    Cases out(static_cast<std::size_t>(cases));
    for (int c = 0; c < cases; ++c)
        for (int k = 0; k < n; ++k)
            out[static_cast<std::size_t>(c)].push_back(is_text(s, k, n) ? "T:" + text(c, k)
                                                                        : shown_number(number(c, k)));
    return out;
}

// The package's portable-file reader (the data manager's, the plot
// program's and the directory's).
Cases codec_read(const std::string& file, std::string& why) {
    kit::MemorySource src{std::string_view(file)};
    cases::PortableCaseReader r(
        src, "shape.por", cases::WantedSet{.position = 1}, kMissing, 500,
        [](std::string_view t, std::vector<std::int32_t>& w) { return sf::compile_data_format(t, w); });
    Cases out;
    if (!r.open()) {
        why = r.status().message;
        return out;
    }
    units::Format f;
    units::compile_format(r.describe().format, f);
    const auto places = units::place_fields(f, static_cast<std::size_t>(r.describe().values), SIZE_MAX);
    std::vector<float> x(static_cast<std::size_t>(r.describe().values));
    float w = 1;
    for (cases::CaseStatus st; (st = r.next(x, w)) != cases::CaseStatus::end;) {
        if (st != cases::CaseStatus::read) {
            why = r.status().message;
            break;
        }
        std::vector<std::string> row;
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (k < places.size() && places[k].op == units::FmtOp::Alpha) {
                char t[4];
                std::memcpy(t, &x[k], 4);
                row.push_back("T:" + std::string(t, 4));
            } else {
                row.push_back(shown_number(x[k]));
            }
        }
        out.push_back(row);
    }
    return out;
}

// ki's port-file read (Alt-F9): the variables from the file's description,
// its cases imported; a long text's pieces are variables of their own.
Cases ki_read(const std::string& file, const fs::path& dir, std::string& why) {
    using namespace zolm::ki;
    std::istringstream in(file);
    DataFile f;
    int state = 1;
    getport(f, state, &in, 10);
    Cases out;
    if (state <= 0) {
        why = "getport " + std::to_string(state);
        return out;
    }
    CaseStore store;
    if (store.isnew((dir / "BACK.KIA").string(), f.reclen, dir.string(), ".TMP") != 1) {
        why = "no store";
        return out;
    }
    std::istringstream again(file);
    const auto r = importfile(again, f, store, true, (dir / "errfile.txt").string());
    if (!r) {
        why = r.message();
        return out;
    }
    std::string rec;
    for (std::int64_t c = 1; c <= store.count(); ++c) {
        store.isread(c, rec);
        std::vector<std::string> row;
        for (const Variable& v : f.vars) {
            const auto at = static_cast<std::size_t>(v.slot);
            if (rec[at] != 2) {
                row.push_back("-");
            } else if (v.type == kText) {
                row.push_back("T:" + rec.substr(at + 1, 4));
            } else {
                std::uint64_t bits = 0;
                for (int i = 8; i >= 1; --i) bits = (bits << 8) | static_cast<unsigned char>(rec[at + i]);
                row.push_back(shown_number(std::bit_cast<double>(bits)));
            }
        }
        out.push_back(row);
    }
    return out;
}

// "ok", or what differs.
std::string compare(const Cases& got, const Cases& want, const std::string& why) {
    if (got.size() != want.size())
        return std::to_string(got.size()) + " cases of " + std::to_string(want.size()) + (why.empty() ? "" : ": ") +
               why;
    for (std::size_t c = 0; c < want.size(); ++c)
        for (std::size_t k = 0; k < want[c].size(); ++k)
            if (k >= got[c].size() || got[c][k] != want[c][k])
                return "case " + std::to_string(c + 1) + " value " + std::to_string(k + 1) + " is " +
                       (k < got[c].size() ? got[c][k] : "absent") + ", not " + want[c][k];
    return "ok";
}

bool has_empty_line(const std::string& file) {
    return file.find("\n\n") != std::string::npos || file.find("\n\r\n") != std::string::npos;
}

TEST(PortShapes, EveryWidthAndKindReadsBackCaseForCase) {
    testkit::TempDir dir{"portshape"};
    int failures = 0;
    std::string table;
    for (int n = 1; n <= 40; ++n) {
        std::string row = "n=" + std::to_string(n) + ":";
        for (Shape s : kShapes) {
            std::string cell = "ok";
            for (int cases : {1, 2, 7}) {
                const Cases want = wanted(s, n, cases);
                const std::string host = codec_file(s, n, cases, false);
                const std::string old = codec_file(s, n, cases, true);
                const std::string ki = ki_file(s, n, cases, dir.path());
                // No writer writes an empty record.
                EXPECT_FALSE(has_empty_line(host)) << n << " " << shape_name(s);
                EXPECT_FALSE(has_empty_line(ki)) << n << " " << shape_name(s);
                // The earlier writer's file of 6 values, a text first, has
                // an empty record after every case.
                if (n == 6 && s == Shape::text_first) {
                    EXPECT_TRUE(has_empty_line(old)) << old;
                }
                const std::pair<const char*, const std::string*> files[] = {
                    {"host", &host}, {"with empty records", &old}, {"ki", &ki}};
                for (const auto& [writer, file] : files) {
                    std::string why;
                    const Cases a = codec_read(*file, why);
                    std::string got = compare(a, want, why);
                    if (got == "ok") {
                        why.clear();
                        got = compare(ki_read(*file, dir.path(), why), want, why);
                        if (got != "ok") got = "ki import: " + got;
                    } else {
                        got = "reader: " + got;
                    }
                    if (got != "ok") {
                        ++failures;
                        ADD_FAILURE() << n << " values, " << shape_name(s) << ", " << cases << " cases, written by "
                                      << writer << ": " << got;
                        cell = std::string(writer) + " " + std::to_string(cases) + ": " + got;
                    }
                }
            }
            row += std::string(" ") + shape_name(s) + " " + cell + ";";
        }
        table += row + "\n";
    }
    std::cout << table;
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// Through the programs: a sample of widths, each with a "/" after a case's
// last value where the format runs on (6 values, a text first; 12, texts
// among them) and one without (7 numbers).

// The host's data step reading the cases by a FORMAT (a text A4, a number
// F10.2) and saving them as a portable file.
std::string host_port(Shape s, int n, int cases, std::string& why) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    std::string format = "(", data;
    for (int k = 0; k < n; ++k) format += std::string(k ? "," : "") + (is_text(s, k, n) ? "A4" : "F10.2");
    for (int c = 0; c < cases; ++c) {
        for (int k = 0; k < n; ++k) {
            char b[32];
            std::snprintf(b, sizeof b, "%10.2f", number(c, k));
            data += is_text(s, k, n) ? text(c, k) : std::string(b);
        }
        data += "\n";
    }
    std::string names;
    for (int k = 0; k < n; ++k) names += std::string(k ? ", " : "") + "V" + std::to_string(k + 1);
    h.write("in.dat", data);
    h.write("run.inp", "/PROBLEM TITLE IS 'SHAPE'.\n/INPUT VARIABLES ARE " + std::to_string(n) + ". FORMAT IS '" +
                           format + ")'. FILE IS 'in.dat'. RECLEN = 500.\n/VARIABLE NAMES ARE " + names +
                           ".\n/SAVE FILE IS 'out.por'. CODE IS SHAPE. NEW. PORT.\n/END\n/FINISH\n");
    if (h.run() != 0 || !fs::exists(h.path("out.por"))) {
        why = h.read("run.out");
        return "";
    }
    return h.read("out.por");
}

// The data manager as trax runs it: the portable file read (CODE SHAPE)
// and saved as target (ZOLM, SPSS or SAS); the listing and the file.
struct DmRun {
    int rc = 0;
    std::string listing, file;
};
DmRun data_manager(const std::string& port, const std::string& target, const fs::path& keep = {}) {
    host_test::HostRun x("zolmdmpc", {"zolmdmpc1.ovl"});
    x.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    x.write("SRC.POR", port);
    const std::string save = target == "ZOLM"   ? "SAVE SFILE IS 'OUT.POR'. PORT. CODE = SHAPE./"
                             : target == "SPSS" ? "SAVE SFILE IS 'OUT.POR'. FORMAT IS SPSS./"
                                                : "SAVE SFILE IS 'OUT.XPT'. FORMAT IS SAS./";
    x.write("ZOLMTRAX.INP", "READ SFILE IS 'SRC.POR'. PORT. CODE IS 'SHAPE   './\r\n" + save + "\r\nfinish/\r\n");
    DmRun r;
    r.rc = x.run("XA ZOLMTRAX.INP");
    r.listing = x.read("ZOLMTRAX.OUT");
    const std::string out = target == "SAS" ? "OUT.XPT" : "OUT.POR";
    if (fs::exists(x.path(out))) {
        r.file = x.read(out);
        if (!keep.empty()) fs::copy_file(x.path(out), keep, fs::copy_options::overwrite_existing);
    }
    return r;
}

// The numbers and texts of a listing or screen, in order.
std::vector<std::string> words_of(const std::string& t) {
    std::vector<std::string> out;
    static const std::regex word(R"(-?\d+\.\d+|[A-Z][a-z]\d\d)");
    for (auto it = std::sregex_iterator(t.begin(), t.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// "ok" when the words hold every wanted value of every case (each value
// is the only one of its digits).
std::string holds(const std::vector<std::string>& words, const Cases& want) {
    for (const auto& row : want)
        for (const std::string& v : row) {
            const bool is_text = v.starts_with("T:");
            const std::string w = is_text ? v.substr(2) : v;
            const auto same = [&](const std::string& got) {
                if (is_text || std::isupper(static_cast<unsigned char>(got[0]))) return got == w;
                return std::fabs(std::stod(got) - std::stod(w)) < 0.001;
            };
            if (std::none_of(words.begin(), words.end(), same)) return "lacks " + w;
        }
    return "ok";
}

int count_after(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoi(m[1]) : -1;
}

// The host reading the portable file by INPUT ... PORT: its case count and
// the case listing.
std::string host_reads(const std::string& port, const Cases& want) {
    host_test::HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("data.in", port);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'BACK'.\n/INPUT FILE IS 'data.in'. CODE IS 'SHAPE'. PORT.\n/END\n"
            "/FINISH\n");
    const int rc = h.run();
    const std::string out = h.read("run.out");
    const int read = count_after(out, R"(NUMBER OF CASES READ[ .]*(\d+))");
    if (rc != 0 || read != static_cast<int>(want.size()))
        return "exit " + std::to_string(rc) + ", " + std::to_string(read) + " cases";
    if (out.find("EXTRA RECORDS") != std::string::npos) return "extra records noted";
    const std::string got = holds(words_of(out), want);
    return got == "ok" ? got : got + " in: " + out.substr(out.find("\n CASE "), 3000);
}

std::string dm_reads(const std::string& port, const Cases& want) {
    const DmRun r = data_manager(port, "ZOLM");
    const int n = count_after(r.listing, R"((\d+) CASES CONVERTED)");
    if (r.rc != 0 || n != static_cast<int>(want.size()))
        return "exit " + std::to_string(r.rc) + ", " + std::to_string(n) + " cases";
    return "ok";
}

// ki: Alt-F9 makes a data file of the port file, Alt-F3 writes its cases.
std::string ki_reads(const std::string& port, const Cases& want) {
    ki_test::KiRun ki;
    {
        zolm::ki::DataFile f;
        f.name = ki.dir / "host";
        f.vars = {zolm::ki::mkvar("x", 0)};
        f.reclen = zolm::ki::setslots(f);
        if (!zolm::ki::putchk(f).ok) return "no data file";
    }
    testkit::write_text(ki.dir / "in.por", port);
    ki.run("<Alt-O>host<Enter><Alt-F9>in.por<Enter><Enter><Esc><Esc>");
    if (!fs::exists(ki.dir / "in.KIA")) return "refused: " + ki.boxed();
    ki.run("<Alt-O>in<Enter><Alt-F3>kept.txt<Enter><Esc><Esc>");
    const std::string kept = fs::exists(ki.dir / "kept.txt") ? testkit::read_text(ki.dir / "kept.txt") : "";
    // The export breaks a long case into lines: its values are counted.
    const std::vector<std::string> words = words_of(kept);
    const std::size_t per_case = want.empty() ? 0 : want[0].size();
    if (words.size() != want.size() * per_case)
        return std::to_string(words.size() / std::max<std::size_t>(per_case, 1)) + " cases";
    return holds(words, want);
}

// The outside readers of the data manager's SPSS and SAS files.
struct OutsideReader {
    bool sas;           // a SAS transport file, else an SPSS portable file
    const char* name;   // as a skip names it
    const char* probe;  // a command that succeeds where it is installed
};
constexpr OutsideReader kPspp = {false, "GNU PSPP (pspp-convert)", "pspp-convert --version >/dev/null 2>&1"};
constexpr OutsideReader kPandas = {true, "python3-pandas",
                                   "/usr/bin/python3 -c 'import pandas; pandas.read_sas' >/dev/null 2>&1"};

bool installed(const OutsideReader& reader) { return std::system(reader.probe) == 0; }

// An outside program's rows of a file (CSV, the names row left out):
// GNU PSPP for an SPSS portable file, pandas for a SAS transport file;
// empty when it refused the file.
std::string outside_rows(const fs::path& file, bool sas) {
    const fs::path csv = file.string() + ".csv";
    const std::string cmd =
        sas ? "/usr/bin/python3 -c \"import pandas,sys; pandas.read_sas(sys.argv[1], format='xport', "
              "encoding='latin-1').to_csv(sys.argv[2], index=False)\" '" +
                  file.string() + "' '" + csv.string() + "' 2>/dev/null"
            : "pspp-convert '" + file.string() + "' '" + csv.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0 || !fs::exists(csv)) return std::string();
    const std::string all = testkit::read_text(csv);
    return all.substr(std::min(all.size(), all.find('\n') + 1));
}

// The sample of widths and shapes every program of the package and each
// outside reader is given.
const std::pair<int, Shape> kSampleWidths[] = {{6, Shape::text_first}, {12, Shape::texts_among}, {7, Shape::numbers}};

// The data manager's SPSS or SAS file of the host's portable file of a
// sample of widths, read by the outside reader: every case, every value.
void outside_reader_reads_a_sample_of_widths(const OutsideReader& reader) {
    testkit::TempDir dir{"portoutside"};
    std::string table;
    for (const auto& [n, s] : kSampleWidths) {
        const int cases = 2;
        const Cases want = wanted(s, n, cases);
        std::string why;
        const std::string host = host_port(s, n, cases, why);
        ASSERT_FALSE(host.empty()) << why;
        const fs::path out = dir / (std::to_string(n) + (reader.sas ? ".xpt" : ".por"));
        const DmRun r = data_manager(host, reader.sas ? "SAS" : "SPSS", out);
        ASSERT_EQ(r.rc, 0) << r.listing;
        const std::string rows = outside_rows(out, reader.sas);
        const auto lines = static_cast<int>(std::count(rows.begin(), rows.end(), '\n'));
        const std::string got = lines == cases ? holds(words_of(rows), want) : std::to_string(lines) + " rows";
        table += std::to_string(n) + " " + shape_name(s) + ", data manager x " + reader.name + ": " + got + "\n";
        EXPECT_EQ(got, "ok") << rows;
    }
    std::cout << table;
}

TEST(PortShapes, ThePackagesProgramsReadASampleOfWidths) {
    std::string table;
    for (const auto& [n, s] : kSampleWidths) {
        const int cases = 2;
        const Cases want = wanted(s, n, cases);
        std::string why;
        const std::string host = host_port(s, n, cases, why);
        ASSERT_FALSE(host.empty()) << why;
        const std::string dm = data_manager(host, "ZOLM").file;
        ASSERT_FALSE(dm.empty());
        EXPECT_FALSE(has_empty_line(host)) << host;
        EXPECT_FALSE(has_empty_line(dm)) << dm;
        const std::pair<const char*, std::string> files[] = {
            {"host SAVE PORT", host}, {"data manager", dm}, {"with empty records", codec_file(s, n, cases, true)}};
        const std::pair<const char*, std::function<std::string(const std::string&, const Cases&)>> readers[] = {
            {"host INPUT", host_reads}, {"data manager", dm_reads}, {"ki Alt-F9", ki_reads}};
        for (const auto& [writer, file] : files)
            for (const auto& [reader, reads] : readers) {
                const std::string got = reads(file, want);
                table += std::to_string(n) + " " + shape_name(s) + ", " + writer + " x " + reader + ": " + got + "\n";
                EXPECT_EQ(got, "ok") << n << " " << shape_name(s) << ", " << writer << " x " << reader;
            }
    }
    std::cout << table;
}

TEST(PortShapes, PsppReadsTheDataManagersSpssFilesOfASampleOfWidths) {
    if (!installed(kPspp)) GTEST_SKIP() << kPspp.name << " is not installed";
    outside_reader_reads_a_sample_of_widths(kPspp);
}

TEST(PortShapes, PandasReadsTheDataManagersSasFilesOfASampleOfWidths) {
    if (!installed(kPandas)) GTEST_SKIP() << kPandas.name << " is not installed";
    outside_reader_reads_a_sample_of_widths(kPandas);
}

}  // namespace
