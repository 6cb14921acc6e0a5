// The records of a new save file written while the data step reads its
// cases: the save file they make is the one the save makes without them,
// and a writer that fails part way (here at the file-size limit, with
// blocks still waiting their turn or with the last one) leaves the save to
// go the usual way, whole, with nothing left beside the file.
#include <gtest/gtest.h>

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

struct Saved {
    Bytes file;
    bool taken = false;
    std::string listing;
    std::vector<std::string> beside;  // other files in the folder
};

// The data step's scratch file of the cases, as it writes it (the
// bad-value count, case number, weight and values of each) and written out.
std::int32_t scratch_of(int cases) {
    std::int32_t unit = -1;
    FLSOPN(1, unit);
    units::RecordPort port(run_units(), unit);
    for (int i = 0; i < cases; ++i) {
        const std::vector<float> x = ahead_case(i);
        const std::array<float, 3> head{0.0f, 1.0f, 1.0f};
        std::array<std::uint8_t, 12> h{};
        const std::int32_t caseno = i + 1;
        std::memcpy(h.data(), &head[0], 4);
        std::memcpy(h.data() + 4, &caseno, 4);
        std::memcpy(h.data() + 8, &head[2], 4);
        EXPECT_EQ(port.write(h, {reinterpret_cast<const std::uint8_t*>(x.data()), 4 * x.size()}), units::IOS_OK);
    }
    EXPECT_EQ(run_units().flush(unit), units::IOS_OK);
    return unit;
}

// A problem of three variables saves `cases` cases to a new file as a run
// does: written ahead from the data step's scratch file (unless ahead is
// false), the description, the records written ahead taken, with the
// file-size limit (0: none) in force until then; then, the limit lifted,
// the cases written the usual way when they were not taken, and the end.
Saved save(int cases, bool ahead, rlim_t limit) {
    SfRun run;
    run.problem({"A", "B", "C"}, "a.sav", 1);
    // The scratch file is whole before the limit, which is the save's.
    const std::int32_t scratch = ahead ? scratch_of(cases) : -1;
    std::optional<SizeLimit> held;
    if (limit > 0) held.emplace(limit);
    if (ahead) {
        sf::save_ahead_begin(3, scratch, 0);
        sf::save_ahead_end(true);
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

// 120,000 cases of three values make 25-byte records: about 3 MB, a dozen
// blocks of 256 KiB.
TEST(SaveAhead, TheFileWrittenAheadIsTheUsualOneAndAFailedWriterLeavesTheUsualWay) {
    constexpr int kCases = 120000;
    const Saved usual = save(kCases, false, 0);
    ASSERT_FALSE(usual.taken);
    ASSERT_EQ(split(usual.file).size(), static_cast<std::size_t>(kCases) + 5);
    EXPECT_NE(usual.listing.find("NUMBER OF CASES WRITTEN TO FILE   120000"), std::string::npos) << usual.listing;

    struct Row {
        const char* road;
        rlim_t limit;
        bool taken;
    };
    const Row rows[] = {
        {"written ahead", 0, true},
        // The limit passed at the third block.
        {"failed early", 600 * 1024, false},
        // Only the last block, written after the cases, passes it.
        {"failed at the last block", 2900 * 1024, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        const Saved s = save(kCases, true, row.limit);
        EXPECT_EQ(s.taken, row.taken);
        EXPECT_TRUE(s.file == usual.file) << s.file.size() << " bytes against " << usual.file.size();
        EXPECT_NE(s.listing.find("NUMBER OF CASES WRITTEN TO FILE   120000"), std::string::npos) << s.listing;
        EXPECT_TRUE(s.beside.empty()) << s.beside.front();
    }
}

}  // namespace
