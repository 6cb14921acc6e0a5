// Lines read ahead on a thread of their own: the same lines, statuses and
// positions as the ordinary reader gives, whatever stops the reading ahead
// (the file's end, a line longer than a block or the limit, a call that
// positions the unit).
#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/units/iostat.h"
#include "platform/units/read_ahead.h"
#include "platform/units/units.h"
#include "testkit/files.h"

namespace zolm::units {
namespace {

// Upper-cases the line (so that a line prepared twice, or not at all,
// shows) and leaves its length as its result.
class Upper final : public LineWork {
public:
    std::size_t extra_size() const override { return sizeof(std::size_t); }
    std::size_t prepare(char* line, std::size_t size, std::byte* extra) const override {
        for (std::size_t i = 0; i < size; ++i)
            if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
        std::memcpy(extra, &size, sizeof size);
        return size;
    }
};

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

struct Got {
    int status;
    std::string line;
    bool operator==(const Got&) const = default;
};

// Every read of the file the ordinary way, with the position after each.
std::vector<Got> ordinary(Units& u, const std::string& file, std::vector<std::int64_t>& after) {
    OpenSpec s;
    s.file = file;
    EXPECT_EQ(u.open(1, s), IOS_OK);
    std::vector<Got> got;
    for (;;) {
        std::string line;
        const int st = u.read_line(1, line);
        got.push_back({st, line});
        std::int64_t at = -1;
        u.position(1, at);
        after.push_back(at);
        if (st == IOS_END || got.size() > 100000) break;
    }
    u.close(1);
    return got;
}

// Files that stop the reading ahead in each of its ways.
std::vector<std::pair<const char*, std::string>> files() {
    std::string lines;
    for (int i = 0; i < 40000; ++i) lines += "line " + std::to_string(i) + " of many\n";
    std::string shorts;
    for (int i = 0; i < 30000; ++i) shorts += "a\n";
    return {
        {"a byte-order mark, CR LF ends, a last line without its end",
         "\xEF\xBB\xBF"
         "first\r\n" +
             lines + "cr only\r\n\r\nlast"},
        {"more lines than a block takes", shorts + lines},
        {"a line longer than a block", lines + std::string(300000, 'x') + "\n" + lines},
        {"a line past the limit", lines + std::string(kMaxLine + 10, 'y') + "\nafter\n"},
        {"an empty file", ""},
    };
}

TEST(ReadAhead, LinesStatusesAndPositionsAsTheOrdinaryReader) {
    testkit::TempDir tmp("read-ahead");
    const auto work = std::make_shared<const Upper>();
    for (const auto& [what, text] : files())
        for (const int threads : {-1, 1, 3}) {
            SCOPED_TRACE(std::string(what) + ", " + std::to_string(threads) + " threads (-1: none)");
            const std::string file = tmp / "lines.txt";
            testkit::write_text(file, text);
            Units u;
            std::vector<std::int64_t> after;
            const std::vector<Got> want = ordinary(u, file, after);

            // The whole file read ahead.
            OpenSpec s;
            s.file = file;
            ASSERT_EQ(u.open(2, s), IOS_OK);
            ASSERT_TRUE(u.start_read_ahead(2, work, 0, threads));
            std::size_t prepared = 0;
            for (std::size_t i = 0; i < want.size(); ++i) {
                std::string kept;
                std::string_view text;
                PreparedLine p;
                const int st = u.read_prepared_line(2, kept, text, p);
                const std::string line(text);
                if (p.work != nullptr) {
                    ++prepared;
                    EXPECT_EQ(p.work, work.get());
                    std::size_t length = 0;
                    std::memcpy(&length, p.extra, sizeof length);
                    EXPECT_EQ(length, line.size());
                    EXPECT_EQ((Got{st, line}), (Got{want[i].status, upper(want[i].line)})) << "read " << i;
                } else {
                    EXPECT_EQ((Got{st, line}), want[i]) << "read " << i;
                }
            }
            if (want.size() > 2) {
                EXPECT_GT(prepared, 0u);
            }
            u.close(2);

            // Lines looked at before they are read: a line peeked is the
            // one the next read gives, one taken after its peek counts as
            // read (the position just after it, its results the last
            // prepared), and a peek past the lines read ahead finds none.
            ASSERT_EQ(u.open(2, s), IOS_OK);
            ASSERT_TRUE(u.start_read_ahead(2, work, 0, threads));
            for (std::size_t i = 0; i < want.size(); ++i) {
                std::string_view peeked;
                PreparedLine seen;
                const bool ahead = u.peek_prepared(2, peeked, seen);
                if (ahead && i % 3 == 1) {
                    u.take_prepared(2);
                    EXPECT_EQ((Got{IOS_OK, std::string(peeked)}), (Got{want[i].status, upper(want[i].line)}))
                        << "taken " << i;
                    EXPECT_EQ(u.last_prepared(2).extra, seen.extra);
                    std::int64_t at = -1;
                    // The position is asked last: it stops the reading ahead.
                    if (i % 999 == 1) {
                        ASSERT_EQ(u.position(2, at), IOS_OK);
                        EXPECT_EQ(at, after[i]);
                    }
                    continue;
                }
                std::string kept;
                std::string_view text;
                PreparedLine p;
                const int st = u.read_prepared_line(2, kept, text, p);
                EXPECT_EQ(ahead, p.work != nullptr) << "read " << i;
                if (ahead) {
                    EXPECT_EQ(text, peeked) << "read " << i;
                    EXPECT_EQ(p.extra, seen.extra);
                }
                EXPECT_EQ((Got{st, upper(std::string(text))}), (Got{want[i].status, upper(want[i].line)}))
                    << "read " << i;
            }
            u.close(2);

            // Stopped after some lines by a call that positions the unit: just
            // after the last line taken, and the ordinary reading goes on there.
            for (const std::size_t stop : {std::size_t{0}, std::size_t{1}, std::size_t{9000}, std::size_t{39999},
                                           std::size_t{40010}, want.size() - 1}) {
                if (stop >= want.size()) continue;
                SCOPED_TRACE("stopped after " + std::to_string(stop) + " reads");
                ASSERT_EQ(u.open(2, s), IOS_OK);
                ASSERT_TRUE(u.start_read_ahead(2, work, 0, threads));
                std::string line;
                PreparedLine p;
                std::string_view text;
                for (std::size_t i = 0; i < stop; ++i) u.read_prepared_line(2, line, text, p);
                std::int64_t at = -1;
                ASSERT_EQ(u.position(2, at), IOS_OK);
                EXPECT_EQ(at, stop == 0 ? 0 : after[stop - 1]);
                const int st = u.read_line(2, line);
                EXPECT_EQ((Got{st, line}), want[stop]);
                // A rewind starts the file again, read ahead or not.
                u.start_read_ahead(2, work, 0, threads);
                u.rewind(2);
                EXPECT_EQ((Got{u.read_line(2, line), line}), want[0]);
                u.close(2);
            }
        }
}

TEST(ReadAhead, StartsOnlyWhereItPays) {
    testkit::TempDir tmp("read-ahead");
    const std::string file = tmp / "small.txt";
    testkit::write_text(file, "one\ntwo\n");
    Units u;
    OpenSpec s;
    s.file = file;
    ASSERT_EQ(u.open(3, s), IOS_OK);
    const auto work = std::make_shared<const Upper>();
    // Fewer bytes than asked for, a unit of framed records, the console.
    EXPECT_FALSE(u.start_read_ahead(3, work, 1 << 20));
    s.form = Form::Unformatted;
    ASSERT_EQ(u.open(4, s), IOS_OK);
    EXPECT_FALSE(u.start_read_ahead(4, work, 0));
    EXPECT_FALSE(u.start_read_ahead(kInputUnit, work, 0));
    std::string line;
    PreparedLine p;
    std::string_view text;
    EXPECT_EQ(u.read_prepared_line(3, line, text, p), IOS_OK);
    EXPECT_EQ(text, "one");
    EXPECT_EQ(p.work, nullptr);
}

// The threads of this process.
std::size_t tasks() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The cores the process may use, not those of the machine, decide: pinned
// to one core (taskset, a container's share) a large file is read a block
// at a time by the reader itself, no thread started, and the threads never
// outnumber the cores.
TEST(ReadAhead, FollowsTheCoresTheProcessMayUse) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one core only";
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    testkit::TempDir tmp("read-ahead");
    const std::string file = tmp / "lines.txt";
    // More lines than the read-ahead's blocks hold (a few MiB): its thread
    // waits for them to be taken, so it is still there to be counted.
    std::string lines = "first\n";
    for (int i = 0; i < 80000; ++i) lines += std::string(99, 'x') + "\n";
    testkit::write_text(file, lines);
    Units u;
    OpenSpec s;
    s.file = file;
    const auto work = std::make_shared<const Upper>();
    constexpr std::int64_t kLarge = std::int64_t{1} << 30;
    std::string kept;
    std::string_view text;
    PreparedLine p;

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int cores = usable_cores();
    const int threads = read_ahead_threads(kLarge);
    const std::size_t before = tasks();
    ASSERT_EQ(u.open(3, s), IOS_OK);
    const bool started = u.start_read_ahead(3, work, 0, 3);
    const std::size_t during = tasks();
    const int st = u.read_prepared_line(3, kept, text, p);
    const std::string line(text);
    u.close(3);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(cores, 1);
    EXPECT_EQ(threads, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(during, before);
    EXPECT_EQ(st, IOS_OK);
    EXPECT_EQ(line, "FIRST");
    EXPECT_EQ(p.work, work.get());

    EXPECT_EQ(usable_cores(), CPU_COUNT(&all));
    EXPECT_LE(read_ahead_threads(kLarge), std::max(usable_cores() - 2, 1));
    ASSERT_EQ(u.open(3, s), IOS_OK);
    EXPECT_TRUE(u.start_read_ahead(3, work, 0, 1));
    EXPECT_EQ(tasks(), before + 1);
    u.close(3);
}

}  // namespace
}  // namespace zolm::units
