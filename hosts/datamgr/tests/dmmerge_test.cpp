// A SAVE into a save file that holds data sets: the walk over the old
// file's records and the file written from it and the new data set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "hosts/datamgr/dmmerge.h"
#include "platform/kit/files/bytesource.h"
#include "testkit/files.h"

namespace zolm::dm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The framed bytes of one record whose first word is first, filled up to
// size bytes.
Bytes framed(std::int32_t first, std::size_t size, std::uint8_t fill = 0x5A) {
    Bytes data(size, fill);
    std::memcpy(data.data(), &first, 4);
    kit::MemorySource out;
    cases::ByteChannel ch(out, true);
    EXPECT_EQ(ch.write_record(data, true), 0);
    return out.bytes();
}

// A data set: its header (type 1, CODE, CONTENT "DATA"), cases records
// of record bytes each, and its end-of-data record.
Bytes data_set(const char* code, int cases, std::size_t record) {
    Bytes head(72, ' ');
    const std::int32_t type = 1;
    std::memcpy(head.data(), &type, 4);
    std::memcpy(head.data() + 8, code, std::strlen(code));
    std::memcpy(head.data() + 16, "DATA", 4);
    kit::MemorySource out;
    cases::ByteChannel ch(out, true);
    EXPECT_EQ(ch.write_record(head, true), 0);
    Bytes all = out.bytes();
    for (int i = 0; i < cases; ++i) {
        const Bytes r = framed(i, record, static_cast<std::uint8_t>(i));
        all.insert(all.end(), r.begin(), r.end());
    }
    const Bytes end = framed(-1, 8);
    all.insert(all.end(), end.begin(), end.end());
    return all;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A source that counts the reads made of it.
class CountingSource : public kit::MemorySource {
public:
    using kit::MemorySource::MemorySource;
    std::size_t read(void* buf, std::size_t n) override {
        ++reads;
        return kit::MemorySource::read(buf, n);
    }
    long reads = 0;
};

// The new file is the old one without the data set of the CODE saved, then
// the new data set, then an end-of-file record; byte for byte, whether the
// records are many small ones (which run over every edge of a reader's
// buffer) or one longer than any buffer.
TEST(DataManagerMerge, KeepsEveryOtherDataSetByteForByte) {
    struct Case {
        const char* what;
        int cases;
        std::size_t record;
    } const table[] = {
        {"many small records", 40000, 44},
        {"records of odd lengths", 9000, 333},
        {"a record longer than a buffer", 2, 700000},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir("zolm-dmmerge");
        const Bytes first = framed(-1, 80);
        const Bytes eof = framed(-2, 72);
        const Bytes a = data_set("A", c.cases, c.record), b = data_set("B", 3, 44),
                    z = data_set("Z", c.cases, c.record);
        const Bytes added = data_set("B", 5, 48);
        dir.put("old.sav", text(cat({first, a, b, z, eof})));
        dir.put("fresh.sav", text(cat({framed(-1, 80), added, eof})));
        ASSERT_EQ(merge_save_file(dir / "old.sav", dir / "fresh.sav", dir / "old.sav", name8("B"), name8("DATA")), "");
        // The end-of-file record the merge writes is the package's own.
        const std::string got = dir.read("old.sav");
        const std::string want = text(cat({first, a, z, added}));
        ASSERT_GE(got.size(), want.size());
        EXPECT_TRUE(got.compare(0, want.size(), want) == 0);
        EXPECT_EQ(got.size() - want.size(), eof.size());
    }
}

// The walk over a large save file reads it in large pieces, not a record
// at a time: a record's markers and words one read each made a SAVE of a
// few cases into a file of millions of cases take most of a minute.
TEST(DataManagerMerge, ReadsTheFileInLargePieces) {
    const int n = 100000;
    CountingSource src{std::string_view(text(cat({framed(-1, 80), data_set("A", n, 44), framed(-2, 72)})))};
    KeptRecords kept;
    ASSERT_EQ(plan_other_data_sets(src, name8("B"), name8("DATA"), kept, "S.SAV"), "");
    ASSERT_EQ(kept.ranges.size(), 3u);
    EXPECT_TRUE(kept.ended);
    EXPECT_EQ(kept.ranges[2].second, src.size());
    EXPECT_LT(src.reads, n / 100) << src.reads << " reads for " << n << " records";
}

// A file cut inside a data set, or holding what is no save file, is
// refused, and the file to be written is left as it was.
TEST(DataManagerMerge, DamagedFileIsLeftAsItWas) {
    const Bytes whole = cat({framed(-1, 80), data_set("A", 20000, 44), framed(-2, 72)});
    struct Case {
        const char* what;
        std::string bytes;
    } const table[] = {
        {"cut inside a record", text(whole).substr(0, whole.size() / 2)},
        {"cut before the data set's end", text(whole).substr(0, whole.size() - 84)},
        {"no save file", "a text, not a save file\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir("zolm-dmmerge");
        dir.put("old.sav", c.bytes);
        dir.put("fresh.sav", text(cat({framed(-1, 80), data_set("B", 1, 44), framed(-2, 72)})));
        EXPECT_EQ(merge_save_file(dir / "old.sav", dir / "fresh.sav", dir / "old.sav", name8("B"), name8("DATA")),
                  "OUTPUT FILE " + (dir / "old.sav") +
                      " IS NOT A SAVE FILE OF THE PACKAGE OR IS DAMAGED: IT IS LEFT AS IT WAS.");
        EXPECT_EQ(dir.read("old.sav"), c.bytes);
    }
}

}  // namespace
}  // namespace zolm::dm
