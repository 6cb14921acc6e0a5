// The records of a new save file written while the data step reads its
// cases: the save file they make is the one the save makes without them,
// and a writer that fails part way (here at the file-size limit, with
// blocks still waiting their turn or with the last one) leaves the save to
// go the usual way, whole, with nothing left beside the file; with cores
// to spare and on a single one, where the data step writes the blocks
// itself.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include "flib/casedata/savefile/save_ahead.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/runtime/run/flunit.h"
#include "platform/units/units.h"
#include "sf_support.h"

using namespace zolm;
using namespace zolm::sftest;

namespace {

std::vector<float> ahead_case(int i) {
    return {static_cast<float>(i), static_cast<float>(i % 7) - 3.0f, static_cast<float>(i) * 0.25f};
}

// The soft file-size limit of the process for as long as it lives, with
// SIGXFSZ ignored; both are put back.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SizeLimit() { lift(); }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    void lift() {
        if (lifted_) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
        lifted_ = true;
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
    bool lifted_ = false;
};

// The calling thread (which makes the save, and so its writer) kept to
// one of its cores for as long as it lives.
class OneCore {
public:
    OneCore() {
        ::sched_getaffinity(0, sizeof old_, &old_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &old_)) {
                CPU_SET(c, &one);
                break;
            }
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { ::sched_setaffinity(0, sizeof old_, &old_); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t old_{};
};

struct Saved {
    Bytes file;
    bool taken = false;
    std::string listing;
    std::vector<std::string> beside;  // other files in the folder
};

// The data step's scratch records of cases [first, last) (the bad-value
// count, case number, weight and values of each), written on unit.
void write_cases(std::int32_t unit, int first, int last, float weight = 1.0f) {
    units::RecordPort port(run_units(), unit);
    for (int i = first; i < last; ++i) {
        const std::vector<float> x = ahead_case(i);
        const std::array<float, 3> head{0.0f, 1.0f, weight};
        std::array<std::uint8_t, 12> h{};
        const std::int32_t caseno = i + 1;
        std::memcpy(h.data(), &head[0], 4);
        std::memcpy(h.data() + 4, &caseno, 4);
        std::memcpy(h.data() + 8, &head[2], 4);
        EXPECT_EQ(port.write(h, {reinterpret_cast<const std::uint8_t*>(x.data()), 4 * x.size()}), units::IOS_OK);
    }
}

// How the save gets its records: the usual way, made ahead from a scratch
// file written whole before (read back from it), or made ahead as the data
// step writes its scratch file (on a thread of its own where there is a
// second core, else as the data step writes it), the file's end record
// after the cases.
enum class Road { usual, read_back, as_written };

// A problem of three variables saves `cases` cases to a new file as a run
// does: by the road, the description, the records written ahead taken,
// with the file-size limit (0: none) in force from the start of the save
// until then; then, the limit lifted, the cases written the usual way when
// they were not taken, and the end.
Saved save(int cases, Road road, rlim_t limit) {
    SfRun run;
    run.problem({"A", "B", "C"}, "a.sav", 1);
    std::int32_t scratch = -1;
    std::optional<SizeLimit> held;
    if (road == Road::read_back) {
        // The scratch file is whole before the limit, which is the save's.
        FLSOPN(1, scratch);
        write_cases(scratch, 0, cases);
        EXPECT_EQ(run_units().flush(scratch), units::IOS_OK);
        if (limit > 0) held.emplace(limit);
        sf::save_ahead_begin(3, scratch, 0);
        sf::save_ahead_end(true);
    } else if (road == Road::as_written) {
        FLSOPN(1, scratch);
        EXPECT_EQ(run_units().write_behind(scratch), units::IOS_OK);
        // A record of another length first, so that the ends of the
        // scratch file's writes cut case records.
        const std::array<std::uint8_t, 5> odd{1, 2, 3, 4, 5};
        EXPECT_EQ(units::RecordPort(run_units(), scratch).write(odd), units::IOS_OK);
        write_cases(scratch, 0, 7);  // cases the save does not take
        std::int64_t from = 0;
        EXPECT_EQ(run_units().position(scratch, from), units::IOS_OK);
        sf::save_ahead_begin(3, scratch, from);
        write_cases(scratch, 0, cases);
        sf::save_ahead_end(true);
        write_cases(scratch, 0, 1, 2.0f);  // the end record
        EXPECT_EQ(run_units().flush(scratch), units::IOS_OK);
    }
    Saved s;
    SFTDOT();
    s.taken = sf::save_ahead_take(sfstat().write_unit, sfstat().per_record, tranbk().saved);
    held.reset();
    if (!s.taken)
        for (int i = 0; i < cases; ++i) {
            std::vector<float> x = ahead_case(i);
            SFDOUT(1.0f, x, 3);
        }
    sf::save_ahead_drop();
    SFREPO();
    s.file = run.file("a.sav");
    s.listing = run.listing();
    for (const auto& e : std::filesystem::directory_iterator(run.dir)) {
        const std::string name = e.path().filename().string();
        if (name != "a.sav" && name != "run.out") s.beside.push_back(name);
    }
    return s;
}

// 120,000 cases of three values make 25-byte records: about 3 MB, six
// blocks of 512 KiB (on a single core, one block of 2 MiB and the rest).
TEST(SaveAhead, TheFileWrittenAheadIsTheUsualOneAndAFailedWriterLeavesTheUsualWay) {
    constexpr int kCases = 120000;
    const Saved usual = save(kCases, Road::usual, 0);
    ASSERT_FALSE(usual.taken);
    ASSERT_EQ(split(usual.file).size(), static_cast<std::size_t>(kCases) + 5);
    EXPECT_NE(usual.listing.find("NUMBER OF CASES WRITTEN TO FILE   120000"), std::string::npos) << usual.listing;

    struct Row {
        const char* road;
        Road how;
        rlim_t limit;
        bool taken;
        bool one_core = false;
    };
    const Row rows[] = {
        {"read back", Road::read_back, 0, true},
        // The scratch file's records cut by the ends of its writes, and its
        // end record written after the cases.
        {"shown as written", Road::as_written, 0, true},
        // The limit passed at the second block, with the cases still being
        // made.
        {"failed early", Road::read_back, 600 * 1024, false},
        // Only the last block, written after the cases, passes it.
        {"failed at the last block", Road::read_back, 2900 * 1024, false},
        // The blocks written by the data step itself, straight to the disk.
        {"read back on one core", Road::read_back, 0, true, true},
        {"shown as written on one core", Road::as_written, 0, true, true},
        {"failed at the first block on one core", Road::read_back, 600 * 1024, false, true},
        {"failed at the last block on one core", Road::read_back, 2900 * 1024, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        std::optional<OneCore> pinned;
        if (row.one_core) pinned.emplace();
        const Saved s = save(kCases, row.how, row.limit);
        EXPECT_EQ(s.taken, row.taken);
        EXPECT_TRUE(s.file == usual.file) << s.file.size() << " bytes against " << usual.file.size();
        EXPECT_NE(s.listing.find("NUMBER OF CASES WRITTEN TO FILE   120000"), std::string::npos) << s.listing;
        EXPECT_TRUE(s.beside.empty()) << s.beside.front();
    }
}

}  // namespace
