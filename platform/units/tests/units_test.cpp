// Record I/O on units: framed binary records, text lines with carriage
// control, direct access, positioning and the open statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/kit/files/holders.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/tests/other_holder.h"
#include "platform/kit/files/workfile.h"
#include "platform/units/bytefile.h"
#include "platform/units/framing.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"
#include "testkit/files.h"

namespace zolm::units {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class UnitsTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static Bytes slurp(const std::string& p) {
        const std::string text = testkit::read_text(p);
        return Bytes(text.begin(), text.end());
    }
    static void spit(const std::string& p, const Bytes& b) {
        testkit::write_text(p, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    static OpenSpec binary(const std::string& file, Status st = Status::Unknown) {
        OpenSpec s;
        s.file = file;
        s.status = st;
        s.form = Form::Unformatted;
        return s;
    }
    static OpenSpec text(const std::string& file, Status st = Status::Unknown) {
        OpenSpec s;
        s.file = file;
        s.status = st;
        return s;
    }

    testkit::TempDir tmp_{"units-test"};
    fs::path dir_ = tmp_.path();
    Units u_;
};

Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return b;
}

TEST_F(UnitsTest, FramedRecordsForwardBackAndAppend) {
    struct Case {
        std::size_t length;
        int lead, trail;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {63, 1, 2}, {64, 2, 2}, {16383, 2, 3}, {16384, 3, 3}, {4194304, 4, 4}};
    const std::string f = path("framed.sav");
    ASSERT_EQ(u_.open(20, binary(f)), IOS_OK);
    std::int64_t expected_size = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(marker_size(c.length), c.lead);
        ASSERT_EQ(u_.write_record(20, pattern(c.length, static_cast<unsigned>(c.length))), IOS_OK);
        expected_size += static_cast<std::int64_t>(c.length) + c.lead + c.trail;
    }
    ASSERT_EQ(u_.close(20), IOS_OK);
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(f)), expected_size);

    ASSERT_EQ(u_.open(20, binary(f, Status::Old)), IOS_OK);
    Bytes rec;
    for (const auto& c : cases) {
        ASSERT_EQ(u_.read_record(20, rec), IOS_OK) << c.length;
        EXPECT_EQ(rec, pattern(c.length, static_cast<unsigned>(c.length))) << c.length;
    }
    EXPECT_EQ(u_.read_record(20, rec), IOS_END);
    EXPECT_EQ(u_.backspace(20), IOS_OK);  // over the end of file only
    EXPECT_EQ(u_.read_record(20, rec), IOS_END);
    EXPECT_EQ(u_.backspace(20), IOS_OK);
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        ASSERT_EQ(u_.backspace(20), IOS_OK) << c->length;
        ASSERT_EQ(u_.read_record(20, rec), IOS_OK) << c->length;
        EXPECT_EQ(rec.size(), c->length);
        ASSERT_EQ(u_.backspace(20), IOS_OK);
    }
    EXPECT_EQ(u_.backspace(20), IOS_OK);  // at the start: stays there

    // Step to the end, back over the last record, and write in its place.
    for (std::size_t i = 0; i < std::size(cases); ++i) ASSERT_EQ(u_.read_record(20, rec), IOS_OK);
    ASSERT_EQ(u_.backspace(20), IOS_OK);
    const Bytes last{1, 2, 3};
    ASSERT_EQ(u_.write_record(20, last), IOS_OK);
    ASSERT_EQ(u_.close(20), IOS_OK);
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(f)), expected_size - (4194304 + 8) + 5);

    // Appending adds after the records already there.
    OpenSpec app = binary(f, Status::Old);
    app.append = true;
    ASSERT_EQ(u_.open(20, app), IOS_OK);
    ASSERT_EQ(u_.write_record(20, Bytes{9}), IOS_OK);
    ASSERT_EQ(u_.rewind(20), IOS_OK);
    std::vector<Bytes> all;
    while (u_.read_record(20, rec) == IOS_OK) all.push_back(rec);
    ASSERT_EQ(all.size(), std::size(cases) + 1);
    EXPECT_EQ(all[all.size() - 2], last);
    EXPECT_EQ(all.back(), Bytes{9});
}

// A port reads and writes the bytes and statuses the unit table does:
// records inside the file buffer and across its end, whole or in two parts,
// mixed with calls on the unit, a unit opened again in between, damaged
// records and a unit of the wrong form.
TEST_F(UnitsTest, RecordPortGivesWhatTheUnitGives) {
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < 900; ++i) records.push_back(pattern((i * 37) % 300, static_cast<unsigned>(i)));
    records.insert(records.begin() + 450, pattern(70000, 5));  // longer than the file buffer
    records.insert(records.begin() + 452, pattern(70000, 6));
    const std::string by_unit = path("unit.sav"), by_port = path("port.sav");
    ASSERT_EQ(u_.open(20, binary(by_unit)), IOS_OK);
    for (const auto& r : records) ASSERT_EQ(u_.write_record(20, r, r.size() % 3 == 0), IOS_OK);
    ASSERT_EQ(u_.close(20), IOS_OK);
    RecordPort port(u_, 21);
    ASSERT_EQ(u_.open(21, binary(by_port)), IOS_OK);
    std::size_t reserved = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (i % 5 == 0) {
            ASSERT_EQ(u_.write_record(21, r, r.size() % 3 == 0), IOS_OK);
        } else if (i % 2 == 0) {
            // In two parts, with either leading marker.
            const std::span<const std::uint8_t> whole(r);
            ASSERT_EQ(port.write(whole.first(r.size() / 3), whole.subspan(r.size() / 3), r.size() % 3 == 0), IOS_OK)
                << i;
        } else if (i % 3 == 1 && r.size() % 3 != 0) {
            // Made in the room the port gives in the file buffer; a record
            // longer than the room left there gets none and is written.
            if (std::uint8_t* at = port.reserve(r.size())) {
                EXPECT_LT(r.size(), 70000u);
                if (!r.empty()) std::memcpy(at, r.data(), r.size());
                ++reserved;
            } else {
                ASSERT_EQ(port.write(r), IOS_OK);
            }
        } else {
            ASSERT_EQ(port.write(r, r.size() % 3 == 0), IOS_OK);
        }
    }
    EXPECT_GT(reserved, 100u);
    ASSERT_EQ(u_.rewind(21), IOS_OK);
    std::span<const std::uint8_t> view;
    Bytes rec;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i % 7 == 0) {
            ASSERT_EQ(u_.read_record(21, rec), IOS_OK) << i;
            EXPECT_EQ(rec, records[i]) << i;
        } else {
            ASSERT_EQ(port.read(view), IOS_OK) << i;
            EXPECT_EQ(Bytes(view.begin(), view.end()), records[i]) << i;
        }
    }
    EXPECT_EQ(port.read(view), IOS_END);
    EXPECT_EQ(port.read(view), IOS_END);
    ASSERT_EQ(u_.close(21), IOS_OK);
    EXPECT_EQ(slurp(by_port), slurp(by_unit));

    // The unit opened on another file between two calls.
    const std::string other = path("other.sav");
    ASSERT_EQ(u_.open(21, binary(other)), IOS_OK);
    ASSERT_EQ(port.write(Bytes{1}, Bytes{2, 3}), IOS_OK);
    ASSERT_EQ(u_.close(21), IOS_OK);
    EXPECT_EQ(slurp(other), (Bytes{0x0C, 1, 2, 3, 0x10}));
    EXPECT_EQ(port.write(Bytes{1}), IOS_NOT_OPEN);
    EXPECT_EQ(port.reserve(1), nullptr);
    EXPECT_EQ(port.read(view), IOS_NOT_OPEN);
    ASSERT_EQ(u_.open(21, text(other)), IOS_OK);
    EXPECT_EQ(port.read(view), IOS_WRONG_ACCESS);
    EXPECT_EQ(port.write(Bytes{1}), IOS_WRONG_ACCESS);
    EXPECT_EQ(port.reserve(1), nullptr);
    ASSERT_EQ(u_.close(21), IOS_OK);

    // Damaged records, whole in the buffer or not.
    const Bytes damaged[] = {{0x10, 1, 2, 3, 4, 0x15}, {0x10, 1, 2}, {0x04, 0x00, 0x05}, {0x11}};
    for (const auto& b : damaged) {
        spit(other, b);
        ASSERT_EQ(u_.open(21, binary(other, Status::Old)), IOS_OK);
        EXPECT_EQ(port.read(view), IOS_DAMAGED) << b.size();
        EXPECT_TRUE(view.empty());
        ASSERT_EQ(u_.close(21), IOS_OK);
    }
}

// A write-through file (sent on to the disk in steps as it is written) holds
// the same bytes as any other, also when it is rewound, read back and
// written again from the start.
TEST_F(UnitsTest, WriteThroughFileHoldsWhatIsWritten) {
    const auto write = [&](const std::string& name, bool through) {
        OpenSpec spec = binary(name);
        spec.write_through = through;
        ASSERT_EQ(u_.open(30, spec), IOS_OK);
        for (unsigned i = 0; i < 5; ++i) ASSERT_EQ(u_.write_record(30, pattern(3u << 20, i), false), IOS_OK);
        ASSERT_EQ(u_.rewind(30), IOS_OK);
        Bytes rec;
        ASSERT_EQ(u_.read_record(30, rec), IOS_OK);
        EXPECT_EQ(rec, pattern(3u << 20, 0));
        ASSERT_EQ(u_.rewind(30), IOS_OK);
        for (unsigned i = 0; i < 4; ++i) ASSERT_EQ(u_.write_record(30, pattern(5u << 20, i + 9), false), IOS_OK);
        ASSERT_EQ(u_.close(30), IOS_OK);
    };
    write(path("plain.sav"), false);
    write(path("through.sav"), true);
    const Bytes plain = slurp(path("plain.sav"));
    EXPECT_EQ(plain.size(), 4u * ((5u << 20) + 8));
    EXPECT_TRUE(slurp(path("through.sav")) == plain);
}

// A file written behind (its full buffers written on a thread of its own)
// holds byte for byte what the same writes leave in place and reads back
// after a rewind. A write the system refuses (the file may not grow: a full
// disk) is never reported as done: a buffer refused on the thread fails the
// next write that hands one over, and the last one fails the flush.
TEST_F(UnitsTest, AFileWrittenBehindHoldsWhatIsWrittenAndNeverHidesARefusal) {
    constexpr unsigned kRecords = 4000;  // about 5.4 MB
    const auto record = [](unsigned i) { return pattern(1000 + i % 700, i); };
    // The records written until one is refused, and the flush's status.
    const auto write = [&](const std::string& name, bool behind, unsigned& written) {
        EXPECT_EQ(u_.open(31, binary(name)), IOS_OK);
        if (behind) {
            EXPECT_EQ(u_.write_behind(31), IOS_OK);
        }
        written = 0;
        while (written < kRecords && u_.write_record(31, record(written)) == IOS_OK) ++written;
        return u_.flush(31);
    };
    unsigned written = 0;
    ASSERT_EQ(write(path("plain.scr"), false, written), IOS_OK);
    ASSERT_EQ(u_.close(31), IOS_OK);
    ASSERT_EQ(write(path("behind.scr"), true, written), IOS_OK);
    ASSERT_EQ(written, kRecords);
    ASSERT_EQ(u_.rewind(31), IOS_OK);
    Bytes rec;
    for (unsigned i = 0; i < kRecords; ++i) {
        ASSERT_EQ(u_.read_record(31, rec), IOS_OK) << i;
        ASSERT_EQ(rec, record(i)) << i;
    }
    ASSERT_EQ(u_.close(31), IOS_OK);
    const Bytes whole = slurp(path("plain.scr"));
    EXPECT_TRUE(slurp(path("behind.scr")) == whole);

    // A follower is shown every byte the file takes, in order and once,
    // as the writing thread writes it, and the rest at the flush.
    struct Follower final : WriteWatch {
        void written(std::int64_t at, std::span<const std::uint8_t> bytes) override {
            std::lock_guard lock(mutex);
            if (at != static_cast<std::int64_t>(seen.size())) out_of_order = true;
            seen.insert(seen.end(), bytes.begin(), bytes.end());
        }
        std::mutex mutex;
        Bytes seen;
        bool out_of_order = false;
    };
    ASSERT_EQ(u_.open(31, binary(path("read.scr"))), IOS_OK);
    ASSERT_EQ(u_.write_behind(31), IOS_OK);
    const auto follower = std::make_shared<Follower>();
    ASSERT_EQ(u_.report_writes(31, follower), IOS_OK);
    for (unsigned i = 0; i < kRecords; ++i) ASSERT_EQ(u_.write_record(31, record(i)), IOS_OK);
    ASSERT_EQ(u_.flush(31), IOS_OK);
    {
        std::lock_guard lock(follower->mutex);
        EXPECT_FALSE(follower->out_of_order);
        EXPECT_TRUE(follower->seen == whole) << follower->seen.size() << " bytes against " << whole.size();
    }
    // Once stopped, it is shown nothing more.
    ASSERT_EQ(u_.report_writes(31, nullptr), IOS_OK);
    ASSERT_EQ(u_.write_record(31, record(0)), IOS_OK);
    ASSERT_EQ(u_.close(31), IOS_OK);
    EXPECT_EQ(follower->seen.size(), whole.size());

    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto old_signal = ::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t limit : {rlim_t{300} << 10, rlim_t{1} << 20, rlim_t{5} << 20}) {
        SCOPED_TRACE(limit);
        struct rlimit small = was;
        small.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const int flushed = write(path("full.scr"), true, written);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        u_.close(31);
        EXPECT_TRUE(written < kRecords || flushed != IOS_OK) << "a refused write is reported";
        // Refused well before the end: a later write says so.
        if (limit < rlim_t{2} << 20) {
            EXPECT_LT(written, kRecords);
        }
        EXPECT_LE(fs::file_size(path("full.scr")), limit);
    }
    ::signal(SIGXFSZ, old_signal);
}

TEST_F(UnitsTest, RepositionTakesBackTheRecordsWrittenSince) {
    const std::string f = path("back.plt");
    ASSERT_EQ(u_.open(20, binary(f)), IOS_OK);
    ASSERT_EQ(u_.write_record(20, pattern(10, 1)), IOS_OK);
    std::int64_t at = -1;
    ASSERT_EQ(u_.position(20, at), IOS_OK);
    EXPECT_EQ(at, 12);
    ASSERT_EQ(u_.write_record(20, pattern(5000, 2)), IOS_OK);
    ASSERT_EQ(u_.reposition(20, at), IOS_OK);
    ASSERT_EQ(u_.write_record(20, pattern(3, 3)), IOS_OK);
    ASSERT_EQ(u_.rewind(20), IOS_OK);
    Bytes rec;
    ASSERT_EQ(u_.read_record(20, rec), IOS_OK);
    ASSERT_EQ(u_.read_record(20, rec), IOS_OK);
    EXPECT_EQ(rec, pattern(3, 3));
    EXPECT_EQ(u_.read_record(20, rec), IOS_END);
    ASSERT_EQ(u_.close(20), IOS_OK);
    EXPECT_EQ(fs::file_size(f), 12u + 5u);
    std::int64_t none = 0;
    EXPECT_EQ(u_.position(21, none), IOS_NOT_OPEN);
}

// An addition to an existing file that fails part way (the file may not
// grow: a full disk) is taken back whole: the file is cut at the mark and
// the bytes the addition wrote over (the old end record) are put back, so
// that it holds byte for byte what it held. A mark covers one addition.
TEST_F(UnitsTest, AFailedAdditionLeavesTheFileAsItWas) {
    const std::string f = path("keep.sav");
    Bytes before;
    for (unsigned i = 0; i < 3; ++i) {
        const Bytes rec = pattern(40, i);
        before.push_back(40);
        before.insert(before.end(), rec.begin(), rec.end());
        before.push_back(40);
    }
    const Bytes end_record{4, 0xFE, 0xFF, 0xFF, 0xFF, 4};
    before.insert(before.end(), end_record.begin(), end_record.end());
    spit(f, before);
    const std::int64_t end_at = static_cast<std::int64_t>(before.size() - end_record.size());
    // The limit lets the file grow by less than the addition: its writes
    // fail with EFBIG (SIGXFSZ ignored), as a full disk fails them.
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto old_signal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = before.size() + 100;
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "taken back by choice");
        ASSERT_EQ(u_.open(22, binary(f, Status::Old)), IOS_OK);
        EXPECT_EQ(u_.take_back_addition(22), IOS_WRONG_ACCESS);  // nothing marked
        ASSERT_EQ(u_.reposition(22, end_at), IOS_OK);
        ASSERT_EQ(u_.mark_addition(22), IOS_OK);
        if (fails) {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        int st = IOS_OK;
        for (unsigned i = 0; i < 50 && st == IOS_OK; ++i) st = u_.write_record(22, pattern(4000, i + 7));
        if (st == IOS_OK) st = u_.flush(22);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_EQ(st != IOS_OK, fails);
        EXPECT_EQ(u_.take_back_addition(22), IOS_OK);
        EXPECT_EQ(u_.take_back_addition(22), IOS_WRONG_ACCESS);  // one addition, once
        ASSERT_EQ(u_.close(22), IOS_OK);
        EXPECT_TRUE(slurp(f) == before) << slurp(f).size();
    }
    ::signal(SIGXFSZ, old_signal);
    // A mark keeps at most a line's worth of bytes written over.
    spit(f, Bytes(kMaxLine + 2, 'x'));
    ASSERT_EQ(u_.open(22, binary(f, Status::Old)), IOS_OK);
    EXPECT_EQ(u_.mark_addition(22), IOS_TOO_LONG);
    EXPECT_EQ(u_.take_back_addition(22), IOS_WRONG_ACCESS);
    ASSERT_EQ(u_.close(22), IOS_OK);
}

TEST_F(UnitsTest, FramedRecordBytes) {
    const std::string f = path("bytes.sav");
    ASSERT_EQ(u_.open(21, binary(f)), IOS_OK);
    ASSERT_EQ(u_.write_record(21, Bytes{0xFF, 0xFF, 0xFF, 0xFF}), IOS_OK);  // the word -1
    ASSERT_EQ(u_.write_record(21, Bytes(72, ' ')), IOS_OK);
    ASSERT_EQ(u_.write_record(21, Bytes(72, 'E'), true), IOS_OK);
    ASSERT_EQ(u_.begin_record(21), IOS_OK);  // length settled at the end
    ASSERT_EQ(u_.write_part(21, Bytes(8, 1)), IOS_OK);
    ASSERT_EQ(u_.write_part(21, Bytes(12, 2)), IOS_OK);
    ASSERT_EQ(u_.end_record(21), IOS_OK);
    ASSERT_EQ(u_.close(21), IOS_OK);

    Bytes want{0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x21, 0x01};
    want.insert(want.end(), 72, ' ');
    want.insert(want.end(), {0x01, 0x29, 0x23, 0x01, 0x00, 0x00});
    want.insert(want.end(), 72, 'E');
    want.insert(want.end(), {0x01, 0x31, 0x53, 0x00, 0x00, 0x00});
    want.insert(want.end(), 8, 1);
    want.insert(want.end(), 12, 2);
    want.push_back(0x60);
    EXPECT_EQ(slurp(f), want);

    ASSERT_EQ(u_.open(21, binary(f, Status::Old)), IOS_OK);
    Bytes rec;
    for (std::size_t n : {4u, 72u, 72u, 20u}) {
        ASSERT_EQ(u_.read_record(21, rec), IOS_OK);
        EXPECT_EQ(rec.size(), n);
    }
    ASSERT_EQ(u_.backspace(21), IOS_OK);
    ASSERT_EQ(u_.backspace(21), IOS_OK);  // over the 4-byte-marker record
    ASSERT_EQ(u_.read_record(21, rec), IOS_OK);
    EXPECT_EQ(rec, Bytes(72, 'E'));
}

TEST_F(UnitsTest, DamagedFramingIsAnError) {
    const Bytes cases[] = {
        {0x11},                          // marker wants 2 bytes, file has 1
        {0x10, 1, 2},                    // 4 data bytes promised, 2 present
        {0x10, 1, 2, 3, 4},              // trailing marker missing
        {0x10, 1, 2, 3, 4, 0x15},        // trailing marker of the wrong value
        {0x03, 0xFF, 0xFF, 0xFF, 0, 0},  // a gigabyte promised
        {0x04, 0x00, 0x05},              // one byte and a 1-byte trailer that is not the leader's size
    };
    for (const auto& b : cases) {
        const std::string f = path("bad.sav");
        spit(f, b);
        ASSERT_EQ(u_.open(22, binary(f, Status::Old)), IOS_OK);
        Bytes rec;
        EXPECT_EQ(u_.read_record(22, rec), IOS_DAMAGED) << b.size();
        EXPECT_TRUE(rec.empty());
        ASSERT_EQ(u_.close(22), IOS_OK);
        EXPECT_EQ(slurp(f), b);  // reading never changes the file
    }
    // Stepping back over bytes that are not a record.
    const std::string f = path("back.sav");
    spit(f, {0x10, 1, 2, 3, 4, 0x7F});
    ASSERT_EQ(u_.open(22, binary(f, Status::Old)), IOS_OK);
    Bytes rec;
    EXPECT_EQ(u_.read_record(22, rec), IOS_DAMAGED);
    OpenSpec app = binary(f, Status::Old);
    app.append = true;
    ASSERT_EQ(u_.open(22, app), IOS_OK);
    EXPECT_EQ(u_.backspace(22), IOS_DAMAGED);
}

TEST_F(UnitsTest, ListingWithCarriageControl) {
    const std::string f = path("out.lst");
    OpenSpec s = text(f);
    s.carriage_control = true;
    ASSERT_EQ(u_.open(6, s), IOS_OK);
    for (const char* line : {"1Page    1  XX", " first line", "0after a blank line", "+___", "", "1Page    2"})
        ASSERT_EQ(u_.write_line(6, line), IOS_OK);
    ASSERT_EQ(u_.close(6), IOS_OK);
    const std::string got(reinterpret_cast<const char*>(slurp(f).data()), fs::file_size(f));
    EXPECT_EQ(got, "\fPage    1  XX\nfirst line\n\nafter a blank line\r___\n\n\fPage    2\n");
    EXPECT_TRUE(u_.is_open(6));  // back on the console
    EXPECT_EQ(u_.file_name(6), "");
}

// A device that refuses every write (/dev/full): a line is written through
// at once and fails there; a framed record waits in the buffer and its
// failure comes with the close, whose reason is kept for the caller.
TEST_F(UnitsTest, WriteFailuresGiveTheSystemsReason) {
    OpenSpec listing = text("/dev/full");
    listing.carriage_control = true;
    ASSERT_EQ(u_.open(6, listing), IOS_OK);
    EXPECT_EQ(u_.write_line(6, " lost"), IOS_SYSTEM);
    EXPECT_EQ(u_.system_error(6), ENOSPC);
    int err = 0;
    EXPECT_EQ(u_.close(6, &err), IOS_SYSTEM);  // the pending line end
    EXPECT_EQ(err, ENOSPC);

    ASSERT_EQ(u_.open(20, binary("/dev/full")), IOS_OK);
    ASSERT_EQ(u_.write_record(20, pattern(10, 1)), IOS_OK);
    err = 0;
    EXPECT_EQ(u_.close(20, &err), IOS_SYSTEM);
    EXPECT_EQ(err, ENOSPC);
    EXPECT_FALSE(u_.is_open(20));

    // A close that goes well leaves err at 0.
    ASSERT_EQ(u_.open(20, binary(path("fine.dat"))), IOS_OK);
    ASSERT_EQ(u_.write_record(20, pattern(10, 1)), IOS_OK);
    err = -1;
    EXPECT_EQ(u_.close(20, &err), IOS_OK);
    EXPECT_EQ(err, 0);
}

TEST_F(UnitsTest, TextLinesPositioning) {
    const std::string f = path("lines.txt");
    const std::string content =
        "\xEF\xBB\xBF"
        "one\r\ntwo\n\nfour";
    spit(f, Bytes(content.begin(), content.end()));
    ASSERT_EQ(u_.open(7, text(f, Status::Old)), IOS_OK);
    std::string line;
    std::vector<std::string> got;
    int st;
    while ((st = u_.read_line(7, line)) == IOS_OK) got.push_back(line);
    EXPECT_EQ(st, IOS_END);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "", "four"}));
    ASSERT_EQ(u_.backspace(7), IOS_OK);
    ASSERT_EQ(u_.backspace(7), IOS_OK);  // back over "four", which has no line end
    ASSERT_EQ(u_.read_line(7, line), IOS_OK);
    EXPECT_EQ(line, "four");
    ASSERT_EQ(u_.backspace(7), IOS_OK);
    ASSERT_EQ(u_.backspace(7), IOS_OK);  // over the empty line
    ASSERT_EQ(u_.backspace(7), IOS_OK);
    ASSERT_EQ(u_.read_line(7, line), IOS_OK);
    EXPECT_EQ(line, "two");
    // A write ends the file after the new line; ENDFILE ends it where it is.
    ASSERT_EQ(u_.write_line(7, "THREE"), IOS_OK);
    ASSERT_EQ(u_.rewind(7), IOS_OK);
    ASSERT_EQ(u_.read_line(7, line), IOS_OK);
    EXPECT_EQ(line, "one");
    ASSERT_EQ(u_.endfile(7), IOS_OK);
    EXPECT_EQ(u_.read_line(7, line), IOS_END);
    ASSERT_EQ(u_.close(7), IOS_OK);
    EXPECT_EQ(fs::file_size(f), content.find("two"));
}

TEST_F(UnitsTest, DirectAccess) {
    const std::string f = path("direct.dat");
    OpenSpec s = binary(f);
    s.access = Access::Direct;
    s.recl = 8;
    ASSERT_EQ(u_.open(9, s), IOS_OK);
    ASSERT_EQ(u_.write_direct(9, 3, Bytes{3, 3, 3, 3, 3, 3, 3, 3}), IOS_OK);
    ASSERT_EQ(u_.write_direct(9, 1, Bytes{1, 1}), IOS_OK);
    ASSERT_EQ(u_.write_direct(9, 2, Bytes(8, 2)), IOS_OK);
    EXPECT_EQ(u_.write_direct(9, 2, Bytes(9, 2)), IOS_TOO_LONG);
    Bytes rec;
    ASSERT_EQ(u_.read_direct(9, 1, rec), IOS_OK);
    EXPECT_EQ(rec, (Bytes{1, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(u_.read_direct(9, 3, rec), IOS_OK);
    EXPECT_EQ(rec, Bytes(8, 3));
    EXPECT_EQ(u_.read_direct(9, 4, rec), IOS_NO_RECORD);
    EXPECT_EQ(u_.read_direct(9, 0, rec), IOS_NO_RECORD);
    EXPECT_EQ(u_.read_direct(9, INT64_MAX, rec), IOS_NO_RECORD);
    EXPECT_EQ(u_.backspace(9), IOS_WRONG_ACCESS);
    ASSERT_EQ(u_.close(9), IOS_OK);
    EXPECT_EQ(fs::file_size(f), 24u);
    s.recl = 0;
    EXPECT_EQ(u_.open(9, s), IOS_BAD_SPEC);
}

TEST_F(UnitsTest, OpenStatuses) {
    const std::string f = path("data.txt");
    spit(f, {'k', 'e', 'e', 'p', '\n'});
    EXPECT_EQ(u_.open(10, text(f, Status::New)), IOS_EXISTS);
    EXPECT_FALSE(u_.is_open(10));
    EXPECT_EQ(slurp(f).size(), 5u);
    EXPECT_EQ(u_.open(10, text(path("missing.txt"), Status::Old)), IOS_NOT_FOUND);
    EXPECT_FALSE(fs::exists(path("missing.txt")));
    EXPECT_EQ(u_.open(10, text(dir_.string(), Status::Old)), IOS_SYSTEM);
    EXPECT_EQ(u_.open(1000, text(f)), IOS_BAD_UNIT);
    EXPECT_EQ(u_.open(-1, text(f)), IOS_BAD_UNIT);
    EXPECT_EQ(u_.write_line(11, "x"), IOS_NOT_OPEN);
    EXPECT_EQ(u_.close(11), IOS_OK);

    ASSERT_EQ(u_.open(10, text(path("new.txt"), Status::New)), IOS_OK);
    EXPECT_EQ(u_.write_line(10, "fresh"), IOS_OK);
    Bytes rec;
    EXPECT_EQ(u_.read_record(10, rec), IOS_WRONG_ACCESS);
    ASSERT_EQ(u_.close(10), IOS_OK);
    EXPECT_EQ(slurp(path("new.txt")).size(), 6u);

    // A scratch file gets a fresh name in the temporary directory and is gone after close.
    OpenSpec s;
    s.status = Status::Scratch;
    s.form = Form::Unformatted;
    ASSERT_EQ(u_.open(12, s), IOS_OK);
    ASSERT_EQ(u_.open(13, s), IOS_OK);
    const std::string n12 = u_.file_name(12);
    EXPECT_NE(n12, u_.file_name(13));
    EXPECT_EQ(fs::path(n12).parent_path(), fs::path(zolm::kit::temp_directory()));
    ASSERT_EQ(u_.write_record(12, Bytes{1, 2}), IOS_OK);
    ASSERT_EQ(u_.rewind(12), IOS_OK);
    ASSERT_EQ(u_.read_record(12, rec), IOS_OK);
    EXPECT_EQ(rec, (Bytes{1, 2}));
    ASSERT_EQ(u_.close(12), IOS_OK);
    EXPECT_FALSE(fs::exists(n12));
}

// Scratch units go where every scratch file of the package goes: TMPDIR,
// then TEMP, then TMP.
TEST_F(UnitsTest, ScratchUnitsFollowTheOneTemporaryDirectoryRule) {
    testkit::TempDir t;
    t.mkdir("temp");
    t.mkdir("tmp");
    testkit::ScopedEnv tmpdir("TMPDIR", std::nullopt);
    testkit::ScopedEnv temp("TEMP", t / "temp");
    testkit::ScopedEnv tmp("TMP", t / "tmp");
    OpenSpec s;
    s.status = Status::Scratch;
    ASSERT_EQ(u_.open(12, s), IOS_OK);
    EXPECT_EQ(fs::path(u_.file_name(12)).parent_path(), fs::path(t / "temp"));
    EXPECT_TRUE(fs::is_empty(t / "temp")) << "a scratch unit has no name once made";
    ASSERT_EQ(u_.close(12), IOS_OK);
}

// A FIFO under a file's name is opened without waiting for the other end:
// with no writer it reads as ended at once; appended to with no reader it
// is refused.
TEST_F(UnitsTest, AFifoNeverWaits) {
    const std::string f = path("fifo");
    ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    ::alarm(20);  // a wait for the other end would end the tests here
    ASSERT_EQ(u_.open(10, text(f, Status::Old)), IOS_OK);
    std::string line;
    EXPECT_EQ(u_.read_line(10, line), IOS_END);
    EXPECT_EQ(u_.close(10), IOS_OK);
    OpenSpec out = text(f, Status::Old);
    out.append = true;
    EXPECT_EQ(u_.open(11, out), IOS_SYSTEM);
    ::alarm(0);
    EXPECT_EQ(fs::status(f).type(), fs::file_type::fifo);
}

// A FIFO appended to is written as its reader reads: a write that finds
// no room waits for it (never taking "no room yet" for a failure), and
// every line reaches the reader in order.
TEST_F(UnitsTest, AFifoIsWrittenAsItsReaderReads) {
    const std::string f = path("fifo");
    ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    ::alarm(20);  // a write that never sees room again would end the tests here
    const int reader = ::open(f.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    OpenSpec out = text(f, Status::Old);
    out.append = true;
    ASSERT_EQ(u_.open(11, out), IOS_OK);
    std::string got;
    std::thread slow([reader, &got] {
        ::fcntl(reader, F_SETFL, 0);
        char buf[8192];
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the FIFO fills meanwhile
        for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    const std::string line(99, 'a');
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(u_.write_line(11, line), IOS_OK);
    EXPECT_EQ(u_.close(11), IOS_OK);
    slow.join();
    ::alarm(0);
    ::close(reader);
    EXPECT_EQ(got.size(), 4000u * 100u);
}

// A FIFO whose writer holds it open is read as its writer writes: a read
// waits for the bytes (never taking "none yet" for the end or a failure),
// and the writer's close is the end.
TEST_F(UnitsTest, AFifoIsReadAsItsWriterWrites) {
    const std::string f = path("fifo");
    ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    ::alarm(20);  // a read that misses the writer's end would end the tests here
    const int writer = ::open(f.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(u_.open(10, text(f, Status::Old)), IOS_OK);
    std::thread late([writer] {
        for (const std::string_view part : {"one\n", "tw", "o"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ASSERT_EQ(::write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
        }
        ::close(writer);
    });
    std::string line;
    EXPECT_EQ(u_.read_line(10, line), IOS_OK);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(u_.read_line(10, line), IOS_OK);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(u_.read_line(10, line), IOS_END);
    late.join();
    ::alarm(0);
    EXPECT_EQ(u_.close(10), IOS_OK);
}

TEST_F(UnitsTest, FormattedTransferOnUnits) {
    const std::string f = path("fmt.txt");
    ASSERT_EQ(u_.open(14, text(f)), IOS_OK);
    Format out;
    ASSERT_EQ(compile_format("(A,2F8.3)", out), IOS_OK);
    const OutItem items[] = {std::string_view("xy"), 1.5, -2.25, std::string_view("z"), 0.0};
    ASSERT_EQ(u_.write_formatted(14, out, items), IOS_OK);
    ASSERT_EQ(u_.rewind(14), IOS_OK);
    Format in;
    ASSERT_EQ(compile_format("(2X,2F8.0)", in), IOS_OK);
    double a = 0, b = 0, c = 9, d = 9;
    const InItem targets[] = {&a, &b, &c, &d};
    ASSERT_EQ(u_.read_formatted(14, in, targets), IOS_OK);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.25);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(d, 0.0);  // past the end of the short second line: blanks
    EXPECT_EQ(u_.read_formatted(14, in, targets), IOS_END);
    ASSERT_EQ(u_.close(14), IOS_OK);
    EXPECT_EQ(slurp(f).size(), std::string("xy   1.500  -2.250\nz   0.000\n").size());
}

TEST_F(UnitsTest, ReadOnlyReopenAndLimits) {
    const std::string f = path("ro.txt");
    spit(f, {'a', '\n'});
    fs::permissions(f, fs::perms::owner_read);
    ASSERT_EQ(u_.open(15, text(f, Status::Old)), IOS_OK);
    std::string line;
    EXPECT_EQ(u_.read_line(15, line), IOS_OK);
    if (::geteuid() != 0) {
        EXPECT_EQ(u_.write_line(15, "b"), IOS_SYSTEM);
        EXPECT_EQ(u_.system_error(15), EACCES);  // the reason it was opened read-only
        EXPECT_EQ(slurp(f).size(), 2u);
    }
    fs::permissions(f, fs::perms::owner_all);

    // Opening an open unit again closes the first file with its data written.
    const std::string g = path("first.txt");
    ASSERT_EQ(u_.open(15, text(g)), IOS_OK);
    ASSERT_EQ(u_.write_line(15, "kept"), IOS_OK);
    ASSERT_EQ(u_.open(15, text(f, Status::Old)), IOS_OK);
    EXPECT_EQ(slurp(g).size(), 5u);

    // A line past the limit is refused, and so is every read after it: the
    // rest of that line is never given as a line (ByteFileLinesStopAtTheLimit
    // shows where the reading stops). A rewind reads from the start again.
    const std::string h = path("long.txt");
    std::string big = "first\n" + std::string(kMaxLine + 1, 'x');
    big += "\nnext\n";
    spit(h, Bytes(big.begin(), big.end()));
    ASSERT_EQ(u_.open(16, text(h, Status::Old)), IOS_OK);
    EXPECT_EQ(u_.read_line(16, line), IOS_OK);
    EXPECT_EQ(u_.read_line(16, line), IOS_TOO_LONG);
    EXPECT_EQ(line, "");
    EXPECT_EQ(u_.read_line(16, line), IOS_TOO_LONG);
    ASSERT_EQ(u_.rewind(16), IOS_OK);
    EXPECT_EQ(u_.read_line(16, line), IOS_OK);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(u_.write_line(16, std::string(kMaxLine + 1, 'y')), IOS_TOO_LONG);
}

// A writer is refused a file it may not write at the open, with the
// reason, whoever runs (a file with no write bit at all binds a privileged
// user too); the file stays as it was. A reader opens it for reading only;
// one that reads and may write gets it for reading, and a write fails.
TEST_F(UnitsTest, AWriterIsRefusedAFileItMayNotWriteAtTheOpen) {
    const std::string f = path("ro.lst");
    spit(f, {'a', '\n'});
    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct {
        Action action;
        bool append;
        int open;  // the open's status
    } cases[] = {
        {Action::Write, true, IOS_SYSTEM},
        {Action::Write, false, IOS_SYSTEM},
        {Action::Read, false, IOS_OK},
        {Action::ReadWrite, false, IOS_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        OpenSpec s = text(f, Status::Unknown);
        s.action = c.action;
        s.append = c.append;
        ASSERT_EQ(u_.open(15, s), c.open);
        if (c.open != IOS_OK) {
            EXPECT_EQ(u_.open_error(), EACCES);
            EXPECT_FALSE(u_.is_open(15));
        } else {
            std::string line;
            EXPECT_EQ(u_.read_line(15, line), IOS_OK);
            EXPECT_EQ(line, "a");
            if (c.action == Action::Read || ::geteuid() != 0) {
                EXPECT_EQ(u_.write_line(15, "b"), IOS_SYSTEM);
            }
            u_.close(15);
        }
        EXPECT_EQ(slurp(f), (Bytes{'a', '\n'}));
    }
    // A folder it may not write: no file is made, and the reason is said.
    if (::geteuid() != 0) {
        fs::create_directory(dir_ / "ro");
        fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        OpenSpec s = text(path("ro/new.lst"), Status::Unknown);
        s.action = Action::Write;
        EXPECT_EQ(u_.open(15, s), IOS_SYSTEM);
        EXPECT_EQ(u_.open_error(), EACCES);
        fs::permissions(dir_ / "ro", fs::perms::owner_all);
        EXPECT_FALSE(fs::exists(dir_ / "ro/new.lst"));
    }
    fs::permissions(f, fs::perms::owner_all);
}

// A line longer than the limit stops the reading at the limit: a file that
// never ends its line (a device, a damaged file) is not read on for ever.
TEST_F(UnitsTest, ByteFileLinesStopAtTheLimit) {
    const struct {
        std::string bytes;
        std::size_t max;
        int result;
        std::size_t kept;  // bytes of the line given
        std::int64_t at;   // position afterwards
    } cases[] = {
        {"abc\nz", 3, 1, 3, 4},                                 // a line of the limit with its line end
        {"abc", 3, 1, 3, 3},                                    // ... and at the end of the file
        {"abcd\nz", 3, 2, 3, 3},                                // one past the limit
        {std::string(200000, 'A'), 100000, 2, 100000, 100000},  // past the buffer, no line end
    };
    for (const auto& c : cases) {
        const std::string f = path("line.txt");
        spit(f, Bytes(c.bytes.begin(), c.bytes.end()));
        ByteFile file;
        ASSERT_EQ(file.attach(::open(f.c_str(), O_RDONLY), true), 0);
        std::string out;
        int err = 0;
        EXPECT_EQ(file.read_line(out, c.max, err), c.result) << c.bytes.substr(0, 8);
        EXPECT_EQ(out.size(), c.kept) << c.bytes.substr(0, 8);
        EXPECT_EQ(file.tell(), c.at) << c.bytes.substr(0, 8);
    }
}

TEST_F(UnitsTest, EndfileThenWriteAndRead) {
    const std::string f = path("ef.sav");
    ASSERT_EQ(u_.open(17, binary(f)), IOS_OK);
    ASSERT_EQ(u_.write_record(17, Bytes{1}), IOS_OK);
    ASSERT_EQ(u_.write_record(17, Bytes{2}), IOS_OK);
    ASSERT_EQ(u_.rewind(17), IOS_OK);
    Bytes rec;
    ASSERT_EQ(u_.read_record(17, rec), IOS_OK);
    ASSERT_EQ(u_.endfile(17), IOS_OK);
    EXPECT_EQ(u_.read_record(17, rec), IOS_END);
    EXPECT_EQ(u_.read_record(17, rec), IOS_END);
    ASSERT_EQ(u_.backspace(17), IOS_OK);
    ASSERT_EQ(u_.write_record(17, Bytes{3}), IOS_OK);
    ASSERT_EQ(u_.rewind(17), IOS_OK);
    std::vector<Bytes> all;
    while (u_.read_record(17, rec) == IOS_OK) all.push_back(rec);
    EXPECT_EQ(all, (std::vector<Bytes>{{1}, {3}}));
    // A record left open is closed with its real length when the unit closes.
    ASSERT_EQ(u_.begin_record(17), IOS_OK);
    ASSERT_EQ(u_.write_part(17, Bytes{4, 5}), IOS_OK);
    ASSERT_EQ(u_.close(17), IOS_OK);
    const Bytes b = slurp(f);
    ASSERT_EQ(b.size(), 6u + 7u);
    EXPECT_EQ(Bytes(b.begin() + 6, b.end()), (Bytes{0x0B, 0, 0, 0, 4, 5, 0x18}));
}

}  // namespace
}  // namespace zolm::units

// A borrowed descriptor redirected to a file keeps the file's shared offset:
// what was written before stays, and what is written after follows.
TEST(ByteFileBorrowed, RedirectedOutputAppendsAtTheSharedOffset) {
    char name[] = "/tmp/zolm-borrowed-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "before\n", 7), 7);
    {
        zolm::units::ByteFile f;
        ASSERT_EQ(f.attach(fd, false), 0);
        const std::string line = "ours\n";
        f.write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
        f.flush();
    }
    ASSERT_EQ(::write(fd, "after\n", 6), 6);
    ::close(fd);
    std::ifstream in(name);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "before\nours\nafter\n");
    ::unlink(name);
}

namespace zolm::units {
namespace {

// A file another program appends to under its lock: the open says at once
// who holds it and how long it waits, waits, and is refused when the time
// is up; once the lock is let go the open takes it without a word.
TEST(UnitsLock, AnOpenThatMustWaitSaysSoAtOnce) {
    testkit::TempDir dir;
    const std::string file = dir / "l.out";
    testkit::write_text(file, "");
    kit::testing::OtherHolder other(file);
    ASSERT_TRUE(other.taken());
    std::vector<std::string> told;
    OpenSpec spec;
    spec.file = file;
    spec.status = Status::Old;
    spec.append = true;
    spec.lock_wait = 1;
    spec.on_wait = [&](const std::string& m) { told.push_back(m); };
    Units u;
    EXPECT_EQ(u.open(30, spec), IOS_SYSTEM);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("is in use by another program (" + kit::program_of(other.pid()) + ", process " +
                           std::to_string(other.pid()) + ")"),
              std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find(": waiting for it at most 1 seconds ..."), std::string::npos) << told[0];
    other.let_go();
    told.clear();
    EXPECT_EQ(u.open(30, spec), IOS_OK);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(u.close(30), IOS_OK);
}

}  // namespace
}  // namespace zolm::units

namespace zolm::units {
namespace {

// A device appended to by several runs at once is written straight
// through: no lock is taken beside it, none is waited for.
TEST(UnitsLock, ADeviceIsNeverLocked) {
    OpenSpec spec;
    spec.file = "/dev/null";
    spec.status = Status::Old;
    spec.append = true;
    spec.lock_wait = 1;
    bool told = false;
    spec.on_wait = [&](const std::string&) { told = true; };
    Units u;
    EXPECT_EQ(u.open(30, spec), IOS_OK);
    EXPECT_FALSE(fs::exists(kit::WorkLock::lock_name("/dev/null")));
    EXPECT_FALSE(told);
    EXPECT_EQ(u.close(30), IOS_OK);
}

}  // namespace
}  // namespace zolm::units
