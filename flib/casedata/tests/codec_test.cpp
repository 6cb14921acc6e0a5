// The save-file and portable-file codecs on their own: written into memory
// and read back with no record of the run set up, the same bytes as the
// data step writes, and damaged files through the case readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/files/file_kind.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/savefile_codec.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/iostat.h"
#include "sf_support.h"

using namespace zolm;
using namespace zolm::cases;

namespace {

const float kMiss = std::ldexp(1.0f, 108);
const std::vector<std::vector<float>> kCases{{1, 2.5f, 3}, {4, kMiss, -6.25f}, {7, 8, 9}};

Name8 nm(const std::string& s) {
    Name8 n;
    n.fill(' ');
    std::memcpy(n.data(), s.data(), std::min<std::size_t>(8, s.size()));
    return n;
}

std::array<char, 40> label_of(const std::string& s) {
    std::array<char, 40> l;
    l.fill(' ');
    std::memcpy(l.data(), s.data(), std::min<std::size_t>(40, s.size()));
    return l;
}

// The block head of a name table entry (a 64-bit float).
Name8 head(double v) {
    Name8 n;
    std::memcpy(n.data(), &v, 8);
    return n;
}

// A data set of kind 1 of the three variables 1, 2, 3.
DataSet cases_of(const std::string& code, const std::string& label, const std::vector<std::string>& names) {
    DataSet d;
    d.values = 3;
    d.code = nm(code);
    d.content = nm("DATA");
    d.label = label_of(label);
    d.numbers = {1, 2, 3};
    for (const auto& n : names) d.names.push_back(nm(n));
    return d;
}

// Three variables; kind 4: a grouping table for the second and print formats.
DataSet sample() {
    DataSet d = cases_of("CX", "ROUND TRIP", {"AGE", "SEX", "INCOME"});
    d.kind = 4;
    d.formats = {82, 40, 102};
    d.grouped = true;
    d.groups.code_at = {0, 3, 0};
    d.groups.name_at = {0, 3, 0};
    d.groups.codes = {2, 2, 1, 2};
    d.groups.names = {head(2), head(2), nm("MALE"), nm("FEMALE")};
    d.groups.head = {1, 1, 0, 0};
    d.format = "(3F8.2)";
    d.format_words = 2;
    return d;
}

// The compiled words of (3F8.2): group 1 with one record advance, three
// F8.2 fields, the end reverting to word 1.
bool compile_3f82(std::string_view text, std::vector<std::int32_t>& words) {
    words = {7, 1, 1, 6, 1, 3, 8, 2, 8, 1};
    return text.substr(0, 7) == "(3F8.2)";
}

std::vector<std::uint8_t> write_save_file(const DataSet& d) {
    kit::MemorySource m;
    ByteChannel c(m, true);
    SaveFileWriter w;
    std::vector<std::uint8_t> buf;
    EXPECT_EQ(w.start(c), 0);
    // Positioned as a data set is appended: in front of the end-of-file record.
    c.read_record(buf);
    const AppendPoint at = find_append_point(c, buf, d.code, d.content, d.label);
    EXPECT_TRUE(at.found);
    EXPECT_EQ(w.description(c, d), 0);
    for (const auto& x : kCases) EXPECT_EQ(w.case_record(c, 1.0f, x), 0);
    EXPECT_EQ(w.end(c, d.values + 1), 0);
    return m.bytes();
}

std::vector<std::uint8_t> write_portable(const DataSet& d, std::string_view format) {
    kit::MemorySource m;
    ByteChannel c(m, false);
    EXPECT_FALSE(portable_overflow(d).has_value());
    EXPECT_EQ(write_portable_description(c, d), 0);
    EXPECT_EQ(write_format_text(c, format), 0);
    units::Format f;
    EXPECT_EQ(units::compile_format(format, f), 0);
    TextWriter t;
    for (const auto& x : kCases) EXPECT_EQ(t.write_values(c, f, x, kMiss), 0);
    return m.bytes();
}

void expect_description(const DataSet& got, const DataSet& want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.content, want.content);
    EXPECT_EQ(got.label, want.label);
    EXPECT_EQ(got.numbers, want.numbers);
    EXPECT_EQ(got.names, want.names);
    EXPECT_EQ(got.formats, want.formats);
    EXPECT_TRUE(got.grouped);
    EXPECT_EQ(got.groups.code_at, want.groups.code_at);
    EXPECT_EQ(got.groups.name_at, want.groups.name_at);
    EXPECT_EQ(got.groups.codes, want.groups.codes);
}

std::vector<std::vector<float>> all_cases(CaseReader& r) {
    std::vector<std::vector<float>> got;
    std::vector<float> x(3);
    float w = 0;
    CaseStatus st;
    while ((st = r.next(x, w)) == CaseStatus::read) got.push_back(x);
    EXPECT_EQ(st, CaseStatus::end) << r.status().message;
    return got;
}

TEST(Codec, SaveFileRoundTripWithoutTheRun) {
    const DataSet d = sample();
    const auto bytes = write_save_file(d);
    kit::MemorySource src(bytes);
    WantedSet by_code;
    by_code.code = nm("cx");
    SaveFileCaseReader r(src, "mem.sav", by_code, kMiss, 100);
    ASSERT_TRUE(r.open()) << r.status().message;
    expect_description(r.describe(), d);
    EXPECT_EQ(r.describe().groups.names, d.groups.names);
    EXPECT_EQ(all_cases(r), kCases);
    r.close();

    // By position; a CODE that is not on the file finds nothing.
    WantedSet first;
    first.position = 1;
    SaveFileCaseReader p(src, "mem.sav", first, kMiss, 100);
    EXPECT_TRUE(p.open()) << p.status().message;
    WantedSet other;
    other.code = nm("NONE");
    SaveFileCaseReader n(src, "mem.sav", other, kMiss, 100);
    EXPECT_FALSE(n.open());
    EXPECT_EQ(n.status().kind, kReadNotFound);
    // Fewer variables taken than the data set has.
    SaveFileCaseReader small(src, "mem.sav", first, kMiss, 2);
    EXPECT_FALSE(small.open());
    EXPECT_EQ(small.status().kind, kReadTooMany);
}

TEST(Codec, PortableRoundTripWithoutTheRun) {
    const DataSet d = sample();
    const auto bytes = write_portable(d, d.format);
    kit::MemorySource src(bytes);
    PortableCaseReader r(src, "mem.por", WantedSet{}, kMiss, 100, compile_3f82);
    ASSERT_TRUE(r.open()) << r.status().message;
    expect_description(r.describe(), d);
    EXPECT_EQ(r.describe().format.substr(0, 7), "(3F8.2)");
    EXPECT_EQ(r.describe().chars_per_word, 4);
    const auto got = all_cases(r);
    ASSERT_EQ(got.size(), kCases.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kCases[i]) << i;
    // The same bytes read with CR LF line ends.
    std::string crlf;
    for (const std::uint8_t b : bytes) {
        if (b == '\n') crlf += '\r';
        crlf += static_cast<char>(b);
    }
    kit::MemorySource dos(crlf);
    PortableCaseReader r2(dos, "mem.por", WantedSet{}, kMiss, 100, compile_3f82);
    ASSERT_TRUE(r2.open()) << r2.status().message;
    EXPECT_EQ(all_cases(r2).size(), kCases.size());
    // The same lines without their trailing blanks (as an editor may
    // leave them): the names line ends inside its last name.
    std::string trimmed;
    for (const std::uint8_t b : bytes) {
        if (b == '\n')
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        trimmed += static_cast<char>(b);
    }
    kit::MemorySource edited(trimmed);
    PortableCaseReader r3(edited, "mem.por", WantedSet{}, kMiss, 100, compile_3f82);
    ASSERT_TRUE(r3.open()) << r3.status().message;
    expect_description(r3.describe(), d);
    EXPECT_EQ(all_cases(r3), kCases);
}

// Lines as the unit table reads them: a byte-order mark at the start
// skipped, CR LF and a last line without its end accepted; backspace steps
// back one line (also over an empty one), and the line number follows.
TEST(Codec, ByteChannelLines) {
    kit::MemorySource m(
        std::string_view("\xEF\xBB\xBF"
                         "A\r\nBB\n\nC"));
    ByteChannel c(m, false);
    std::string line;
    std::vector<std::string> got;
    while (c.read_line(line) == 0) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "BB", "", "C"}));
    EXPECT_EQ(c.where(), 5);
    ASSERT_EQ(c.backspace(), 0);
    ASSERT_EQ(c.backspace(), 0);
    EXPECT_EQ(c.where(), 3);
    ASSERT_EQ(c.read_line(line), 0);
    EXPECT_EQ(line, "");
    ASSERT_EQ(c.backspace(), 0);
    ASSERT_EQ(c.backspace(), 0);
    ASSERT_EQ(c.read_line(line), 0);
    EXPECT_EQ(line, "BB");
    EXPECT_EQ(c.rewind(), 0);
    ASSERT_EQ(c.read_line(line), 0);
    EXPECT_EQ(line, "A");
}

// A damaged or cut file: the case reader names the file and the place.
TEST(Codec, DamagedFilesNameTheFileAndThePlace) {
    const auto save = write_save_file(sample());
    const auto port = write_portable(sample(), "(3F8.2)");
    // Offsets of the save file: the -1 record (6 bytes), the header (2 + 72
    // + 2), the name record (4 + 40 + 1): the grouping records start at 127.
    // The portable file: 10 lines of description, the FORMAT, the data.
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto flip = [](std::vector<std::uint8_t> b, std::size_t at) {
        b[at] ^= 0x40;
        return b;
    };
    auto text_cut = [](const std::vector<std::uint8_t>& b, int lines) {
        std::vector<std::uint8_t> out;
        for (const std::uint8_t c : b) {
            if (lines == 0) break;
            out.push_back(c);
            if (c == '\n') --lines;
        }
        return out;
    };
    auto text_set = [](std::vector<std::uint8_t> b, int line, std::size_t col, char c) {
        std::size_t at = 0;
        for (int l = 1; l < line; ++l)
            at = static_cast<std::size_t>(std::find(b.begin() + static_cast<std::ptrdiff_t>(at), b.end(), '\n') -
                                          b.begin()) +
                 1;
        b[at + col] = static_cast<std::uint8_t>(c);
        return b;
    };
    // Line `line` (from 1) of a text file replaced by text.
    auto text_line = [](const std::vector<std::uint8_t>& b, int line, const std::string& text) {
        std::vector<std::uint8_t> out;
        int at = 1;
        for (const std::uint8_t c : b) {
            if (at == line && c != '\n') continue;
            if (at == line) out.insert(out.end(), text.begin(), text.end());
            out.push_back(c);
            if (c == '\n') ++at;
        }
        return out;
    };
    struct Case {
        const char* what;
        bool binary;
        std::vector<std::uint8_t> bytes;
        int kind;
        std::string message;
        bool at_open;
    };
    const std::vector<Case> cases{
        {"header cut", true, cut(save, 40), kReadEnd, "f: at byte 6: the file ends inside", true},
        {"name record marker", true, flip(save, 82 + 44), kReadBad, "f: at byte 82: ", true},
        {"file ends after the name record", true, cut(save, 127), kReadEnd, "f: at byte 127: ", true},
        {"data record cut", true, cut(save, save.size() - 115), kReadEnd,
         "f: at byte 330: the file ends after case 2, inside the data set", false},
        {"cut after a data record", true, cut(save, save.size() - 103), kReadEnd,
         "f: at byte 355: the file ends after case 3, inside the data set", false},
        {"portable cut inside a data line", false, cut(port, port.size() - 4), kReadEnd,
         "f: line 14: the file ends inside case 3", false},
        {"portable cut inside a description line", false, cut(port, 100), kReadEnd, "f: line 3: the file ends inside",
         true},
        {"not a save file", true, {0x10, 'J', 'U', 'N', 'K', 0x14}, kReadNotSave, "f: at byte 0: ", true},
        {"portable cut after the header", false, text_cut(port, 1), kReadEnd, "f: line 2: ", true},
        {"portable name line not a number", false, text_set(port, 2, 3, 'X'), kReadBad, "f: line 2: ", true},
        {"portable data line not a number", false, text_set(port, 12, 5, 'Z'), kReadBad, "f: line 12: ", false},
        // Lines at odds with the header's count of variables (3): the
        // extra or missing variables are neither dropped nor made up.
        {"portable header says fewer variables", false, text_set(port, 1, 7, '2'), kReadBad, "f: line 2: ", true},
        {"portable header says more variables", false, text_set(port, 1, 7, '4'), kReadBad, "f: line 2: ", true},
        {"portable numbers line holds one more", false, text_line(port, 2, "   4   1   2   3   4"), kReadBad,
         "f: line 2: ", true},
        {"portable names line holds one more", false, text_line(port, 3, "AGE     SEX     INCOME  WEIGHT  "), kReadBad,
         "f: line 3: ", true},
        {"portable names line holds one less", false, text_line(port, 3, "AGE     SEX     "), kReadBad,
         "f: line 3: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::MemorySource src(c.bytes);
        DataSetCaseReader r(src, c.binary, "f", WantedSet{}, kMiss, 100, compile_3f82);
        if (c.at_open) {
            EXPECT_FALSE(r.open());
        } else {
            ASSERT_TRUE(r.open()) << r.status().message;
            std::vector<float> x(3);
            float w = 0;
            CaseStatus st;
            while ((st = r.next(x, w)) == CaseStatus::read) {
            }
            EXPECT_EQ(st, CaseStatus::failed);
        }
        EXPECT_FALSE(r.status().ok);
        EXPECT_EQ(r.status().kind, c.kind) << r.status().message;
        EXPECT_EQ(r.status().message.rfind(c.message, 0), 0u) << r.status().message;
    }
}

// A portable file cut anywhere inside its last case's line is cut inside
// that case, also in the blanks its first number starts with (the cut
// leaves a last line of blanks without its line end). Lines of blanks
// with their line ends after the last case end the data, and so do
// blanks without one after such a line.
TEST(Codec, APortableFileCutInsideACaseLineIsCutWhereverTheCutFalls) {
    const auto port = write_portable(sample(), "(3F8.2)");
    const std::string whole(port.begin(), port.end());
    const std::size_t last = whole.rfind('\n', whole.size() - 2) + 1;  // case 3's line
    ASSERT_EQ(whole.substr(last, 8), "    7.00");
    const auto read = [](const std::string& text, std::size_t& cases) {
        kit::MemorySource src(text);
        DataSetCaseReader r(src, false, "f", WantedSet{}, kMiss, 100, compile_3f82);
        EXPECT_TRUE(r.open()) << r.status().message;
        std::vector<float> x(3);
        float w = 0;
        for (cases = 0; r.next(x, w) == CaseStatus::read;) ++cases;
        return r.status().ok ? std::string() : r.status().message;
    };
    const std::string inside = "f: line 14: the file ends inside case 3";
    for (std::size_t into = 1; into < 24; ++into) {
        SCOPED_TRACE(into);
        std::size_t cases = 0;
        EXPECT_EQ(read(whole.substr(0, last + into), cases), inside);
    }
    const struct {
        const char* after;  // what follows the last case's line end
        std::string said;
    } ends[] = {
        {"", ""},
        {"\n", ""},
        {"   \n", ""},
        {"   \r\n\r\n  ", ""},
        {"\n   ", ""},
        {"   ", "f: line 15: the file ends inside case 4"},
        {"\r", "f: line 15: the file ends inside case 4"},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::PrintToString(std::string(e.after)));
        std::size_t cases = 0;
        EXPECT_EQ(read(whole + e.after, cases), e.said);
        if (e.said.empty()) {
            EXPECT_EQ(cases, 3u);
        }
    }
}

// The data step's save file and portable file of a problem, and the
// codec's for the same data set, byte for byte: plain, and with a grouping
// table and print formats.
TEST(Codec, WritesTheBytesTheDataStepWrites) {
    for (const bool described : {false, true}) {
        for (const bool binary : {true, false}) {
            SCOPED_TRACE(std::string(described ? "kind 4 " : "kind 1 ") + (binary ? "save file" : "portable file"));
            sftest::SfRun run;
            const std::string file = binary ? "step.sav" : "step.por";
            run.problem({"A", "B", "C"}, file, binary ? 1 : 6);
            if (described) {
                sftest::group_b();
                ws::assign(ws::INTS, std::vector<std::int32_t>{82, 10, 93});
            }
            SFTDOT();
            for (auto x : kCases) SFDOUT(1.0f, x, 3);
            SFREPO();

            DataSet d = cases_of("S1", "SAVED CASES", {"A", "B", "C"});
            d.format_words = 2;
            if (described) {
                d.kind = 4;
                d.grouped = true;
                d.groups.code_at = d.groups.name_at = {0, 3, 0};
                d.groups.codes = {2, 2, 1, 2};
                d.groups.names = {head(2), head(2), nm("LOW"), nm("HIGH")};
                d.groups.head = {1, 1, 0, 0};
                d.formats = {82, 10, 93};
            }
            const auto codec = binary ? write_save_file(d) : write_portable(d, "(6F13.6)");
            EXPECT_EQ(run.file(file), codec) << run.listing();
        }
    }
}

// What a save of each output kind takes as a file of its own kind (and so
// writes over or extends), and what it leaves alone.
TEST(FileKind, EachKindKnowsItsOwnFiles) {
    const std::string header = "   1   2A       DATA    " + std::string(40, ' ') + "   0   0   2   4\n";
    const std::string minus1 = {'\x10', '\xff', '\xff', '\xff', '\xff', '\x14'};         // the one-word -1 record
    const std::string values = {'\x20', 0, 0, (char)0x80, 0x3f, 0, 0, 0, 0x40, '\x24'};  // 1.0 and 2.0
    const struct {
        std::int32_t kind;
        std::string bytes;
        bool own;
    } cases[] = {
        {1, "", true},
        {1, minus1, true},
        {1, minus1.substr(0, 4), false},  // cut inside its first record
        {1, "my notes\n", false},
        {2, values + values, true},
        {2, values.substr(0, 9), false},
        {2, "my notes\n", false},
        {3, "   1.000   2.100\n********   3.900\n", true},
        {3, "   1.000   2.10\n", false},  // not whole 8-column fields
        {3, "my notes\n", false},
        {3, std::string(88, ' ') + "\n", false},  // longer than ten fields
        {4, "     1.00000         2.10000    \n  0.123457E+07\n", false},
        {4, "     1.00000         2.10000    \n    0.123457E+07\n", true},
        {4, "   1.000   2.100\n", false},
        {5, "my notes\n", true},
        {6, header + "   1   1   2\n", true},
        {6, "\xef\xbb\xbf" + header, true},  // a byte-order mark is skipped
        {6, "   9   2" + header.substr(8), false},
        {6, "my notes\n", false},
        {6, "   1   2short\n", false},
    };
    for (const auto& c : cases) {
        kit::MemorySource src(c.bytes);
        EXPECT_EQ(holds_kind(src, c.kind), c.own) << c.kind << ": " << c.bytes;
    }
}

}  // namespace
