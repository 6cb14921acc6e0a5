// Damaged code words and constants run by the transformation run-time, in
// both widths: every index is checked, so nothing is read or written out of
// bounds, nothing hangs, and a bad block ends with the run-time's message.
// A block whose cases can be evaluated apart from the run gives there, for
// every case it takes, the values the run-time gives the case.
//
// Byte 0: flags (bit 0 raw 32-bit words, else one byte per word from a
// table of likely words; bit 1 constants in 8-byte slots; bits 2-4 extra
// constants; bits 5-7 extra names). Then the constants (4 or 8 bytes each),
// then the code words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"

using namespace zolm;

namespace {

// One byte as a word the compiler could have written, or near one.
std::int32_t likely_word(std::uint8_t b) {
    using namespace trwords;
    if (b < 100) return b;                               // operators and functions
    if (b < 115) return -(b - 99);                       // case variables 1..15
    if (b < 130) return -(kConstBase + (b - 114));       // constants 1..15
    if (b < 145) return -(kNameBase + (b - 129));        // work values 1..15
    if (b < 160) return -(kTargetBase + (b - 144));      // target variables
    if (b < 175) return -(kNameTargetBase + (b - 159));  // target work values
    if (b < 200) return kCountBase + (b - 175);          // argument counts 0..24
    if (b < 210) return b % 2 == 0 ? kOmit : kDelete;    // case lists
    if (b < 230) return b - 209;                         // small counts and case numbers
    return static_cast<std::int32_t>(static_cast<std::int8_t>(b)) * 1000;
}

// The block evaluated apart, as the reading ahead evaluates it, on cases of
// awkward values: each case it takes has the values TRANS gives it.
void compare_apart() {
    constexpr std::int32_t kRead = 4;
    static constexpr float kValues[] = {1.0f,  0.0f,  -1.0f, 0.5f,   0x1p108f, 0x1p109f, -0x1p109f,
                                        1e30f, -0.0f, 3.0f,  1e-40f, 64.0f,    -2.5f,    1e-20f};
    constexpr std::size_t kCount = sizeof kValues / sizeof kValues[0];
    TransRun run;
    std::vector<float> x(15, 1.0f);
    float w = 1.0f;
    run.run(x, 1, w);
    const auto ahead = run.ahead(x, kRead);
    if (!ahead) return;
    const auto targets = ahead->targets();
    std::vector<std::byte> out(4 * targets.size() + 4);
    for (std::size_t k = 0; k < kCount; ++k) {
        float values[kRead];
        for (std::size_t j = 0; j < kRead; ++j) values[j] = kValues[(k + 5 * j) % kCount];
        if (!ahead->evaluate(reinterpret_cast<const std::byte*>(values), kRead, out.data())) continue;
        std::vector<float> y(15, 1.0f);
        std::memcpy(y.data(), values, sizeof values);
        float wy = 1.0f;
        TRANS(y, 2, 0, wy, 1);
        for (std::size_t j = 0; j < targets.size(); ++j)
            if (std::memcmp(&y[static_cast<std::size_t>(targets[j])], out.data() + 4 * j, 4) != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    reset_library();
    services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
    pcunits().errlev() = 5;  // an error skips the problem rather than stopping the run
    pcmiss().word[0] = 0x1p108f;
    problm() = PROBLM{};
    problm().label = {1, 20};
    BLINIT();

    const std::uint8_t flags = data[0];
    const bool raw = flags & 1;
    const bool wide = flags & 2;
    const std::size_t ncons = 5 + ((flags >> 2) & 7);
    const std::int32_t nnames = 7 + ((flags >> 5) & 7);
    std::size_t p = 1;

    auto& e = tranbk().entry[0];
    e = TRANBK::tran_entry();
    e.double_precision = wide;
    e.cons.assign(ncons, {});
    const double m = 0x1p108;
    for (std::size_t k = 0; k < ncons; ++k) {
        const std::size_t width = wide ? 8 : 4;
        if (k < 4) {
            const double v = k == 0 ? m : k == 1 ? 2 * m : k == 2 ? -2 * m : 0.0;
            const float f = static_cast<float>(v);
            if (wide) std::memcpy(e.cons[k].data(), &v, 8);
            else std::memcpy(e.cons[k].data(), &f, 4);
        } else if (p + width <= size) {
            std::memcpy(e.cons[k].data(), data + p, width);
            p += width;
        }
    }
    e.ncons = static_cast<std::int32_t>(ncons);
    e.nnames = nnames;
    std::vector<std::int32_t> code;
    if (raw) {
        for (; p + 4 <= size && code.size() < 4096; p += 4) {
            std::int32_t w;
            std::memcpy(&w, data + p, 4);
            code.push_back(w);
        }
    } else {
        for (; p < size && code.size() < 4096; ++p) code.push_back(likely_word(data[p]));
    }
    e.code = code;
    e.ncode = static_cast<std::int32_t>(code.size());
    e.work = e.ncode;

    try {
        std::vector<float> x(15, 1.0f);
        float w = 1.0f;
        TRANS(x, 3, 0, w, 1);
        std::vector<double> xd(15, 2.0);
        w = 1.0f;
        TRANT(xd, 3, 0, w, 1);
        compare_apart();
    } catch (const StopRun&) {
    }
    return 0;
}
