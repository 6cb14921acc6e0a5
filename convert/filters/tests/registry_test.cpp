/*
 * Tests the registry that maps format codes to the filters that read and write them. It checks the
 * 21 built-in formats and six filters in their fixed order, with each one's description, flags and
 * buffer size. It checks lookup by code, detection that asks the filters' probes in registration
 * order, and the fixed sizes of both tables. The last test gives, for each error number, the call
 * that sets it. TableLimits expects the next free indices to be 21 and 6, so each test relies on
 * the fixture starting it with only the built-in entries.
 */
#include "convert/filters/dfile.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace zolm::filters {
namespace {

using test::Started;

// A fixture of its own so these tests report under Registry, while they share Started's setup and
// its scratch directory `dir`.
class Registry : public Started {};

// The row index of `formats` is the format index, and `filter` names the filter that owns that
// format. For example, row 14 "TAB" belongs to "ASV".
TEST_F(Registry, TheTwentyOneFormatsInOrder) {
    const struct {
        const char* code;
        const char* description;
        const char* filter;
    } formats[] = {
        {"XLS2", "Excel (Ver 2.X)", "XLS"},
        {"XLS3", "Excel (Ver 3.X)", "XLS"},
        {"XLS4", "Excel (Ver 4.0)", "XLS"},
        {"WKS", "Lotus 123 (Ver 1.X)", "WKS"},
        {"WKQ", "Quattro (Ver 1.X)", "WKS"},
        {"WK1", "Lotus 123 (Ver 2.X)", "WKS"},
        {"WR1", "Symphony (Ver 1.X)", "WKS"},
        {"WRK", "Symphony (Ver 2.X)", "WKS"},
        {"WK3", "Lotus 123 (Ver 3.X)", "WK3"},
        {"DBF3", "DBase III", "DBF"},
        {"DBF3PLUS", "DBase III Plus", "DBF"},
        {"DBF4", "DBase IV", "DBF"},
        {"DBF2", "DBase II", "DBF"},
        {"DIF", "Data Interchange Format", "DIF"},
        {"TAB", "Tab Separated Values", "ASV"},
        {"TXT", "Tab Separated Values", "ASV"},
        {"CSV", "Comma Separated Values", "ASV"},
        {"QSV", "Quoted String Values", "ASV"},
        {"ISV", "Intelligent Separated Values", "ASV"},
        {"SSV", "Space Separated Values", "ASV"},
        {"SIV", "Intelligent Space Separated Values", "ASV"},
    };
    int count = 0;
    // The count comes back through the out-parameter; the return value is not checked here.
    DFileGetFormatCount(&count);
    ASSERT_EQ(count, 21);
    for (int i = 0; i < count; ++i) {
        char code[32], description[64], filter[32];
        // Each by-index or by-code getter returns 1 on success and copies a text into the caller's
        // buffer.
        ASSERT_EQ(DFileGetFormatCodeByIndex(i, code, sizeof code), 1);
        EXPECT_STREQ(code, formats[i].code);
        ASSERT_EQ(DFileGetFormatDescription(code, description, sizeof description), 1);
        EXPECT_STREQ(description, formats[i].description);
        // DFileGetFormatOwner gives a filter index, not a name, so it is turned into a name
        // through the by-index getter. This checks the link from format to filter, not just the
        // two tables apart.
        ASSERT_EQ(DFileGetFilterNameByIndex(DFileGetFormatOwner(i), filter, sizeof filter), 1);
        EXPECT_STREQ(filter, formats[i].filter);
    }
    // Listed in registration order, so the array index `f` is also the filter id used by
    // DFileFilterHas and DFileBuiltinIds.
    const struct {
        const char* name;
        const char* description;
        std::uint32_t flags, buffer;
    } filters[] = {
        {"XLS", "Micorsoft Excel", 0x23, 9240},       {"WKS", "Lotus 123 (Ver 1.X and Ver 2.X)", 0x23, 1026},
        {"WK3", "Lotus 123 (Ver 3.X)", 0x23, 2060},   {"DBF", "DBase II, III & IV", 0x13, 5130},
        {"DIF", "Data Interchange Format", 0x2b, 68}, {"ASV", "ASCII Separated Files", 0x2b, 9224},
    };
    DFileGetFilterCount(&count);
    ASSERT_EQ(count, 6);
    // Direct read access to the tables, for fields that have no getter, such as flags, buffer size
    // and version.
    const DFileRegistry* r = DFileRegistryState();
    for (int f = 0; f < 6; ++f) {
        EXPECT_STREQ(r->filters[f].name, filters[f].name);
        EXPECT_STREQ(r->filters[f].description, filters[f].description);
        EXPECT_EQ(r->filters[f].flags, filters[f].flags);
        EXPECT_EQ(r->filters[f].bufferSize, filters[f].buffer);
        EXPECT_EQ(r->filters[f].version, 0x20000u);
        EXPECT_TRUE(DFileFilterHas(f, 0));
        // This does not depend on `f`. It asks the spare entry of the first format's filter on
        // each pass and expects -1.
        EXPECT_EQ(DFileCallSpare(r->formats[0].code, 0, 0, 0), -1);
        EXPECT_EQ(DFileBuiltinIds(f).filter, f);
    }
    // The formats list of filter 3 (DBF) holds format indices. Its second entry, 10, is DBF3PLUS
    // in the table above.
    EXPECT_EQ(DFileBuiltinIds(3).formats[1], 10);  // DBF3PLUS
}

// Lookup ignores case ("csv" finds CSV at format 16, owned by filter 5, ASV). On a miss it sets
// both outputs to -1 rather than leaving them unchanged.
TEST_F(Registry, Lookup) {
    int filter = 0, format = 0;
    EXPECT_EQ(DFileLookupFormat("csv", &filter, &format), 1);
    EXPECT_EQ(filter, 5);
    EXPECT_EQ(format, 16);
    EXPECT_EQ(DFileLookupFormat("dbf3", &filter, &format), 1);
    EXPECT_EQ(format, 9);
    EXPECT_EQ(DFileLookupFormat("XLS", &filter, &format), 0);  // a filter name, not a format code
    EXPECT_EQ(filter, -1);
    EXPECT_EQ(format, -1);
    // DFileFormatRegistered answers only 1 or 0; no output parameters.
    EXPECT_EQ(DFileFormatRegistered("WK1"), 1);
    EXPECT_EQ(DFileFormatRegistered("WK2"), 0);
}

// No filter accepts 100 zero bytes, so detection fails with both outputs -1. A missing file also
// fails, with error number 10.
TEST_F(Registry, DetectionWalksTheFormatsInOrder) {
    dir.write("zeros", std::string(100, '\0'));
    int filter = 0, format = 0;
    EXPECT_EQ(DFileDetectFormat(dir.file("zeros").c_str(), &filter, &format), 0);
    EXPECT_EQ(filter, -1);
    EXPECT_EQ(format, -1);
    EXPECT_EQ(DFileDetectFormat(dir.file("missing").c_str(), &filter, &format), 0);
    EXPECT_EQ(LastError(), 10);

    // Two probes that accept the same file: the earlier format wins.
    static std::vector<int> asked;
    // The vector is static so that the captureless lambda, turned into a plain function pointer by
    // unary +, can reach it. It is cleared because the static outlives a single run of the test.
    asked.clear();
    const int f = DFileRegisterFilter("T1", "", 0, 0x23, kFilterVersion, 0);
    // Slot 1 takes a probe of the form (file, format index). This one records which format it was
    // asked about and accepts any file whose first byte is 'Q'.
    DFileSetFilterSlot(f, 1, DFileSlot(+[](DFileFileObject& file, int fmt) {
                           asked.push_back(fmt);
                           char c = 0;
                           std::int64_t got = 0;
                           DFileFileRead(&file, &c, 1, &got);
                           return c == 'Q' ? 1 : 0;
                       }));
    // Both formats belong to T1, so the same probe would accept the file for either one.
    const int first = DFileRegisterFormat(f, "QQ1", "");
    const int second = DFileRegisterFormat(f, "QQ2", "");
    dir.write("q", "Q\x01rest");  // not text, so the text filter passes it by
    ASSERT_EQ(DFileDetectFormat(dir.file("q").c_str(), &filter, &format), 1);
    EXPECT_EQ(filter, f);
    EXPECT_EQ(format, first);
    // The probe ran once, for QQ1. Detection stopped at the first acceptance and never asked about
    // QQ2.
    EXPECT_EQ(asked, std::vector<int>{first});  // filters without probes are passed by
    char code[32];
    // The same detection, reporting the format code as text instead of indices.
    EXPECT_EQ(DFileDetectFormatCode(dir.file("q").c_str(), code, sizeof code), 1);
    EXPECT_STREQ(code, "QQ1");
    (void)second;
}

// Format indices are handed out one after another from 21 up to 49, all owned by filter 0.
TEST_F(Registry, TableLimits) {
    // 29 more formats fill the table of 50; the 51st is refused.
    for (int i = 21; i < 50; ++i) EXPECT_EQ(DFileRegisterFormat(0, ("F" + std::to_string(i)).c_str(), ""), i);
    EXPECT_EQ(DFileRegisterFormat(0, "F50", ""), -1);
    EXPECT_EQ(LastError(), 144);
    // Cleared so that the error number 141 checked below comes from the filter table alone.
    DFileClearError();
    // Filter indices follow the six built-ins, 6 to 19, for a table of 20. The 21st is refused
    // with 141.
    for (int i = 6; i < 20; ++i) EXPECT_EQ(DFileRegisterFilter("F", "", 0, 0, kFilterVersion, 0), i);
    EXPECT_EQ(DFileRegisterFilter("F", "", 0, 0, kFilterVersion, 0), -1);
    EXPECT_EQ(LastError(), 141);
}

// Every error number of the interface and the registry, each from the
// call that gives it.
TEST_F(Registry, ErrorNumbers) {
    // Registers the TSTF format used below; the file's contents are what that filter reads.
    test::RegisterTestFilter();
    dir.write("data.tst", "TST\n0 0 1\n");
    // Bytes no filter claims (the text filter takes any printable text).
    dir.write("unknown", std::string("\x01\x02\x03\x04", 4));
    // A format whose filter has no routines.
    const int bare = DFileRegisterFilter("NOR", "", 0, 0x23, kFilterVersion, 0);
    DFileRegisterFormat(bare, "NOROUT", "");
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenRead(&h, dir.file("data.tst").c_str(), "TSTF", 0), 1);
    DFileHandle* marked = nullptr;
    // Opened with kOpenRowMarks, so DFileRowSetMark on `marked` reaches its argument checks (154).
    // On `h`, without marks, it fails with 155 instead.
    ASSERT_EQ(DFileOpenRead(&marked, dir.file("data.tst").c_str(), "TSTF", kOpenRowMarks), 1);
    const std::string missing = dir.file("missing"), known = dir.file("data.tst"), unknown = dir.file("unknown");
    DFileHandle* out = nullptr;
    // Each case must return 0, set exactly `number`, and leave `out` null. Example: 51 comes from
    // index 21 + 2 = 23, past the 21 formats. 148 comes from "dbf3", which matches DBF3 without
    // regard to case; the ternary turns the index into 0 when it is refused.
    const struct {
        int number;
        std::function<int()> call;
    } cases[] = {
        {10, [&] { return DFileOpenRead(&out, missing.c_str(), nullptr, 0); }},
        {10, [&] { return DFileOpenWrite(&out, "/nonexistent-dir/x.tst", "TSTF", 0); }},
        {13, [&] { return DFileOpenRead(&out, nullptr, nullptr, 0); }},
        {15, [&] { return DFileOpenRead(&out, unknown.c_str(), nullptr, 0); }},
        {31, [&] { return DFileOpenRead(&out, known.c_str(), "NOROUT", 0); }},
        {31, [&] { return DFileOpenWrite(&out, missing.c_str(), "NOROUT", 0); }},
        {31, [&] { return DFileSetFilterSlot(99, 1, DFileSlot()); }},
        {32, [&] { return DFileCallProbe(DFileRegisterFilter("NOPROBE", "", 0, 0, kFilterVersion, 0), *h->file, 0); }},
        {50, [&] { return DFileOpenRead(&out, known.c_str(), "NOSUCH", 0); }},
        {50, [&] { return DFileOpenWrite(&out, missing.c_str(), nullptr, 0); }},
        {50, [&] { return DFileCallSpare("NOSUCH", 0, 0, 0); }},
        {51, [&] { return DFileGetFormatCodeByIndex(21 + 2, nullptr, 0); }},
        {70, [&] { return DFileColSetAttributes(h, 256, 4, 10, 0, 0, nullptr); }},
        {130, [&] { return DFileOpenRead(&out, known.c_str(), "TSTF", kOpenCallbackOnly); }},
        {142, [&] { return DFileSetFilterSlot(0, 5, DFileSlot()); }},
        {142, [&] { return DFileSetFilterSlot(0, 1, DFileSlot(+[](DFileHandle*) { return 1; })); }},
        {143, [&] { return DFileGetFilterSlot(0, -1).empty() ? 0 : 1; }},
        {147, [&] { return DFileOpenRead(nullptr, known.c_str(), nullptr, 0); }},
        {147, [&] { return DFileSetCursor(nullptr, 0, 0, 0); }},
        {148, [&] { return DFileRegisterFormat(0, "dbf3", "") >= 0 ? 1 : 0; }},
        {151, [&] { return DFileStartup(0, 0); }},
        {154, [&] { return DFileRowSetMark(marked, 64000, 1); }},
        {155, [&] { return DFileRowSetMark(h, 1, 1); }},
        {160, [&] { return DFileSetRange(h, 16, "R", 0, 0, 0, 0, 0); }},
        {161, [&] { return DFileSetDimensions(h, 64001, 1, 1); }},
        {162, [&] { return DFileCellGetInteger(h, nullptr); }},
    };
    for (const auto& c : cases) {
        // The error is cleared first, so each expected number comes from that one call.
        DFileClearError();
        EXPECT_EQ(c.call(), 0) << c.number;
        EXPECT_EQ(LastError(), c.number);
        EXPECT_EQ(out, nullptr);
    }
    DFileClose(h);
    DFileClose(marked);
    DFileShutdown();
    // A second shutdown on a library that is not started returns 0 and leaves no error number.
    EXPECT_EQ(DFileShutdown(), 0);  // not started: no client, no error number
    EXPECT_EQ(DFileGetLastError(nullptr), 0);
    // Opening fails while the library is not started.
    EXPECT_EQ(DFileOpenRead(&out, known.c_str(), nullptr, 0), 0);
    // Started again, so the test ends in the state it began with.
    ASSERT_EQ(DFileStartup(0, 0), 1);
}

}  // namespace
}  // namespace zolm::filters
