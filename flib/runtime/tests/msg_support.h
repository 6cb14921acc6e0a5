// Shared set-up of the message, stop and listing tests: captured records,
// fresh shared records, scripted keyboard lines and golden listings.
#pragma once

#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/clock.h"
#include "test_support.h"

namespace zolm::test {

// The captured listing of a test with every shared record of the message
// and listing services fresh, and keyboard lines taken from a script.
class Services : public Capture {
public:
    Services() {
        // Keyboard lines from the script, the screen text and the run mode;
        // records are still captured.
        auto& h = services().runtime;
        h.read_record = [this](std::int32_t unit) -> std::optional<std::string> {
            reads.push_back(unit);
            if (keys.empty()) return std::nullopt;
            std::string s = keys.front();
            keys.pop_front();
            return s;
        };
        h.screen_write = [this](std::string_view s) { screen += s; };
    }

    // The run's interactive flag.
    bool& interactive = QINTER();
    std::deque<std::string> keys;
    std::vector<std::int32_t> reads;
    std::string screen;

    // The listing's lines without trailing blanks.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& r : records) {
            std::string s = std::string(1, r.cc) + r.text;
            s.erase(s.find_last_not_of(' ') + 1);
            out.push_back(s);
        }
        return out;
    }
};

// Puts the trace's time base `elapsed` hundredths of a second before the
// run's CPU clock, so that TIMET reads that figure; returns the clock's reading. A
// step that must see the figure exactly is taken again while
// clock_moved(reading) says the clock went on during it.
inline std::int32_t time_base_before(std::int32_t elapsed) {
    const std::int32_t now = cpu_hundredths();
    trace().TIMBAS = now - elapsed;
    return now;
}
inline bool clock_moved(std::int32_t reading) { return cpu_hundredths() != reading; }

// The golden file's text; ZOLM_UPDATE_GOLDEN=1 rewrites it from actual.
inline std::string golden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
    if (std::getenv("ZOLM_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << actual;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace zolm::test
